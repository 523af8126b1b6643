#!/usr/bin/env python3
"""The manual pages hold what the program and its tools take: every key of the settings page's
tables in painel(1), every environment variable of the program's own (PAINEL_...) in painel(1),
and every option of each tool's usage text in its page."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
man = {name: (root / "docs/man" / f"{name}.1.scd").read_text() for name in ("painel", "painel-check", "painel-senha")}
failed = []

settings = (root / "docs/settings.md").read_text()
keys = sorted(set(re.findall(r"^\| `(\[[A-Za-z_]+\] [A-Za-z_]+)`", settings, re.M)) |
              set(re.findall(r"^\| `\[[A-Za-z_]+\] [A-Za-z_]+`, `(\[[A-Za-z_]+\] [A-Za-z_]+)`", settings, re.M)))
for key in keys:
    if f"*{key}*" not in man["painel"]:
        failed.append(f"painel(1) lacks the key {key} of docs/settings.md")

sources = "".join(p.read_text() for p in (root / "src").rglob("*.cpp")) + \
          "".join(p.read_text() for p in (root / "src").rglob("*.h"))
for name in sorted(set(re.findall(r'"(PAINEL_[A-Z_]+)"', sources))):
    if f"*{name}" not in man["painel"]:
        failed.append(f"painel(1) lacks the environment variable {name}")

for tool in ("painel-check", "painel-senha"):
    source = (root / "tools" / f"{tool}.cpp").read_text()
    # The usage text the tool prints: the string literals of the statement that holds "usage:".
    usage = next(statement for statement in source.split(";") if "usage: " + tool in statement)
    for option in sorted(set(re.findall(r"(--[a-z][a-z-]+)", usage))):
        if f"*{option}*" not in man[tool]:
            failed.append(f"{tool}(1) lacks the option {option}")

for line in failed:
    print("FAIL -", line)
print(f"{len(keys)} keys, the environment and the tools' options checked")
sys.exit(1 if failed else 0)
