#!/bin/sh
# Every C++ file of the project is as .clang-format lays it out. The layout is clang-format 14's,
# Debian 12's; another release's clang-format lays some lines out otherwise, so the check is skipped
# (77) where there is no clang-format 14. What must stay as written by hand (the tables of cases)
# stands between "clang-format off" and "on".
#
#   tests/format.sh SOURCE_DIR
set -eu
cd "$1"
command -v clang-format-14 >/dev/null || { echo "SKIP format: no clang-format-14 (Debian 12's)"; exit 77; }
files=$(find src tools tests bench -name '*.cpp' -o -name '*.h' | grep -v '/corpus/' | sort)
status=0
for file in $files; do
  clang-format-14 --dry-run -Werror "$file" 2>/dev/null || { echo "not as .clang-format lays it out: $file"; status=1; }
done
[ "$status" = 0 ] || echo "mend with: clang-format-14 -i FILE..."
exit $status
