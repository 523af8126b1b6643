# Receives service notifications as systemd would (NOTIFY_SOCKET), writing each line with the
# seconds since start: "12.3 WATCHDOG=1". Writes "bound" once listening; ends when killed or
# after the given number of seconds without a message (default 60).
#
#   python3 notify-listener.py SOCKET LOG [SECONDS]
import os
import socket
import sys
import time

s = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
s.bind(sys.argv[1])
os.chmod(sys.argv[1], 0o777)
s.settimeout(float(sys.argv[3]) if len(sys.argv) > 3 else 60)
start = time.monotonic()
with open(sys.argv[2], "a", buffering=1) as out:
    out.write("bound\n")
    while True:
        try:
            message = s.recv(4096).decode(errors="replace")
        except socket.timeout:
            break
        for line in message.splitlines():
            out.write(f"{time.monotonic() - start:.1f} {line}\n")
