#!/usr/bin/env bash
# scripts/test starts the legs that run beside the suites (the console in a virtual machine) when
# CTest lists them, decided by scripts/ctest-lists. The decision must not depend on how fast the
# list is written: a stand-in for ctest writes the name early and then much more, as a large build
# folder's list does, so that a reader that leaves at the match would see the writer die of SIGPIPE.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/build"
cat >"$work/bin/ctest" <<'SH'
#!/usr/bin/env bash
echo "Test project $PWD"
echo "  Test  #1: vm.console"
for i in $(seq 2 20000); do echo "  Test #$i: unit.Case$i"; done
echo "Total Tests: 20000"
SH
chmod +x "$work/bin/ctest"
failed=0
check() {  # WHAT EXPECTED COMMAND...
  local what=$1 expected=$2 got=yes
  shift 2
  PATH="$work/bin:$PATH" "$@" || got=no
  if [ "$got" = "$expected" ]; then echo "ok   - $what"; else echo "FAIL - $what: $got"; failed=1; fi
}
for i in 1 2 3; do
  check "a listed leg is found, round $i" yes "$root/scripts/ctest-lists" "$work/build" vm.console
done
check "a leg not listed is not found" no "$root/scripts/ctest-lists" "$work/build" vm.consol
check "a name is matched whole, its dots as dots" no "$root/scripts/ctest-lists" "$work/build" vmXconsole
exit $failed
