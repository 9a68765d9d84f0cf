# Sourced by the shell scripts in tools/: a script's opening comment is its usage text.
# usage: prints that comment (line 2 up to the first line that is not a comment) without its "# ".
# usage_error MESSAGE: prints "NAME: MESSAGE" and the usage on stderr and leaves with status 2.
# no_options "$@": for a script that takes no options of its own: a --help or -h among the arguments
# prints the usage and leaves with 0; any other argument that starts with "-" is an unknown option.
usage() { awk 'NR == 1 { next } !/^#/ { exit } { sub(/^# ?/, ""); print }' "$0"; }
usage_error() {
    echo "$(basename "$0"): $1" >&2
    usage >&2
    exit 2
}
no_options() {
    local arg
    for arg in "$@"; do [[ $arg == -h || $arg == --help ]] && { usage; exit 0; }; done
    for arg in "$@"; do [[ $arg == -* ]] && usage_error "unknown option $arg"; done
    return 0
}
