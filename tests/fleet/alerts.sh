#!/usr/bin/env bash
# The example alerting rules for a chain's monitor: Prometheus' own tool reads them, and each fires
# (and stays silent) as the cases in painel-alerts.test.yml expect.
set -euo pipefail
root=${1:?usage: alerts.sh SOURCE_DIR}
command -v promtool >/dev/null || { echo "SKIP: no promtool (Debian's prometheus package)"; exit 77; }
promtool check rules "$root/packaging/prometheus/painel-alerts.yml"
cd "$root/tests/fleet"
promtool test rules painel-alerts.test.yml
