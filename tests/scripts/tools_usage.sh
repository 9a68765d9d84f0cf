#!/usr/bin/env bash
# Every program of tools/ answers --help and -h with its usage on stdout and status 0, and refuses an
# unknown option with a message on stderr and status 2, doing no work for either: the shell scripts in
# tools/ and the tool programs given as arguments (built from tools/<name>/).
#   tests/scripts/tools_usage.sh [PROGRAM...]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
programs=()
for p in "$@"; do programs+=("$(realpath "$p")"); done
for f in "$root"/tools/*; do [[ -f $f && -x $f ]] && programs+=("$f"); done
failed=0
for p in "${programs[@]}"; do
  name=$(basename "$p")
  for help in --help -h; do
    # From an empty directory with a short limit: a tool that starts its work instead fails here.
    (cd "$work" && timeout 20 "$p" "$help" > "$work/out" 2> "$work/err")
    status=$?
    if [[ $status -ne 0 || ! -s $work/out ]]; then
      echo "$name $help: status $status, $(wc -c < "$work/out") bytes of usage" >&2
      failed=1
    fi
  done
  (cd "$work" && timeout 20 "$p" --no-such-option > "$work/out" 2> "$work/err")
  status=$?
  if [[ $status -ne 2 || ! -s $work/err ]]; then
    echo "$name --no-such-option: status $status (expected 2 with a message)" >&2
    failed=1
  fi
done
[[ $failed -eq 0 ]] && echo "tools_usage: ${#programs[@]} programs answer --help, -h and an unknown option"
exit $failed
