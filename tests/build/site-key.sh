#!/usr/bin/env bash
# One key for every build of a site: a second build from the same source, configured afresh with
# the site's file of build settings (PAINEL_SITE_FILE, as scripts/test sets it), scrambles a
# password that this build's painel-check, connecting as the panel does, logs in with; and a build
# with neither the file nor the settings refuses to install or package. Only the scrambler of the
# second build is built: it is what reads the key.
#
#   site-key.sh SOURCE_DIR BUILD_DIR     with the private server (MYSQL_UNIX_PORT)
set -uo pipefail
src=${1:?usage: site-key.sh SOURCE_DIR BUILD_DIR} build=${2:?usage: site-key.sh SOURCE_DIR BUILD_DIR}
[ -n "${MYSQL_UNIX_PORT:-}" ] && [ -n "${PAINEL_MARIADB_SCRIPT:-}" ] || { echo "SKIP: no private MariaDB server"; exit 77; }
site=$(sed -n 's/^PAINEL_SITE_FILE:FILEPATH=//p' "$build/CMakeCache.txt")
[ -f "$site" ] || { echo "SKIP: this build reads no site file ($site)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
pass() { echo "ok   - $*"; }
fail() { echo "FAIL - $*"; failed=1; }
sql() { "$PAINEL_MARIADB_SCRIPT" sql "$PAINEL_MARIADB_DIR" "$@"; }

cmake -S "$src" -B "$work/second" -G Ninja -DBUILD_TESTING=OFF -DPAINEL_BENCH=OFF -DPAINEL_SITE_FILE="$site" \
  >"$work/second.log" 2>&1 && cmake --build "$work/second" --target painel-senha >>"$work/second.log" 2>&1 ||
  { tail -n 20 "$work/second.log"; fail "the second build"; exit 1; }
[ "$("$work/second/tools/painel-senha" --key-id)" = "$("$build/tools/painel-senha" --key-id)" ] &&
  pass "both builds have the site's key" || fail "the second build has another key"

sql -e "CREATE DATABASE IF NOT EXISTS CHAVE; CREATE OR REPLACE TABLE CHAVE.SENHA_PEDIDO (ID_SENHA INT NOT NULL
  AUTO_INCREMENT PRIMARY KEY, PEDIDO VARCHAR(20), DATA_HORA DATETIME, STATUS VARCHAR(10));
  CREATE OR REPLACE USER 'chave'@'localhost' IDENTIFIED BY 'segredo-9'; GRANT SELECT ON CHAVE.* TO 'chave'@'localhost'"
scrambled=$(printf 'segredo-9\n' | "$work/second/tools/painel-senha")
printf '[HostName]\nHostName=localhost\n[DataBase]\nDataBase=CHAVE\n[User_Name]\nUser_Name=chave\n[PassWord]\nPassWord=%s\n' \
  "$scrambled" >"$work/painel.ini"
said=$(env -u PAINEL_SITE_FILE "$build/tools/painel-check" "$work/painel.ini" 2>&1)
grep -q "result: the panel would work" <<<"$said" &&
  pass "this build logs in with the password the second build scrambled" || fail "painel-check: $said"

cmake -S "$src" -B "$work/keyless" -G Ninja -DBUILD_TESTING=OFF -DPAINEL_BENCH=OFF -DPAINEL_SITE_FILE="$work/none" \
  >"$work/keyless.log" 2>&1 || { tail -n 20 "$work/keyless.log"; fail "configuring without a key"; }
tr -s " \n" "  " <"$work/keyless.log" | grep -q "drew a key for this build tree alone" && pass "a build without the site's key says it drew one" ||
  fail "no word of the drawn key: $(tail -n 5 "$work/keyless.log")"
said=$(cmake --install "$work/keyless" --prefix "$work/prefix" 2>&1)
code=$?
[ "$code" != 0 ] && grep -q "This build drew its SCRAMBLE_KEY for itself" <<<"$said" && [ ! -e "$work/prefix/lib/painel/painel" ] &&
  pass "it refuses to install" || fail "cmake --install of a build with a drawn key: exit $code, $said"
said=$(cd "$work/keyless" && cpack -G DEB 2>&1)
code=$?
[ "$code" != 0 ] && ! ls "$work/keyless"/painel_*.deb >/dev/null 2>&1 && pass "and to package" ||
  fail "cpack of a build with a drawn key: exit $code, $(tail -n 3 <<<"$said")"
sql -e "DROP DATABASE CHAVE; DROP USER 'chave'@'localhost'"
exit $failed
