// maker-server: the stand-in of the maker's servers for trying the app locally (loopback only).
//
//     build/bin/maker-server --port 8080 &
//     ./run --servers http://127.0.0.1:8080
#include <CLI/CLI.hpp>

#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "tools/assetformat/usage.h"
#include "tools/maker-server/maker_server.h"

namespace {
// The handler does nothing but set this flag. A volatile sig_atomic_t is a type that C++ lets a
// signal handler write while the main loop reads it.
volatile std::sig_atomic_t gStop = 0;
void onSignal(int) { gStop = 1; }

// Goes up two levels from the running program, so build/bin/maker-server gives build/maker-server
// whatever the current directory is. If the link cannot be read, it falls back to a path relative
// to the current directory.
std::string defaultContent() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? "maker-server" : (exe.parent_path().parent_path() / "maker-server").string();
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"A local stand-in of the maker's servers, on 127.0.0.1 only"};
    int port = 8080;
    std::string content = defaultContent(), listTrouble = "none", pictureTrouble = "none";
    app.add_option("--port", port, "port on 127.0.0.1 (0 = any free port)")->check(CLI::Range(0, 65535));
    app.add_option("--content", content, "directory with the pages and units/ (default: build/maker-server)");
    app.add_option("--list-trouble", listTrouble, "make the promotion list misbehave")
        ->check(CLI::IsMember(MakerServer::troubleNames()));
    app.add_option("--picture-trouble", pictureTrouble, "make the unit pictures misbehave")
        ->check(CLI::IsMember(MakerServer::troubleNames()));
    int units = 0;
    app.add_option("--units", units, "serve a list of this many units, all with one picture (0: the usual list)")
        ->check(CLI::Range(0, 100000));
    SEMBA_PARSE_COMMAND_LINE(app, argc, argv)
    if (!std::filesystem::is_directory(content)) {
        std::fprintf(stderr, "maker-server: no content directory %s\n", content.c_str());
        return 2;
    }
    MakerServer server(content);
    // The dereference relies on the option check accepting the same table of names that
    // troubleNamed() searches. The default "none" must stay in that table too.
    server.setListTrouble(*MakerServer::troubleNamed(listTrouble));
    server.setPictureTrouble(*MakerServer::troubleNamed(pictureTrouble));
    if (units > 0) server.setList(MakerServer::manyUnits(units));
    if (!server.start(port)) {
        std::fprintf(stderr, "maker-server: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    // url() holds the port that was really bound, so with --port 0 this line is how the user
    // learns it.
    std::printf("maker-server: listening on %s (try: ./run --servers %s)\n", server.url().c_str(),
                server.url().c_str());
    // Output to a pipe or file is buffered, and without the flush a waiting script would not see
    // the address while the server runs.
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!gStop) pause();
    server.stop();
    return 0;
}
