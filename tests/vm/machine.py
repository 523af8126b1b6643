#!/usr/bin/env python3
"""Talks to a QEMU machine from outside, as the booted test does: its monitor (QMP), the guest
agent inside it, and its VNC server, whose desktop-size request reaches the virtual GPU as a
screen that is plugged, unplugged or changes its preferred mode.

  machine.py qmp SOCKET screendump FILE       the screen as the VM's display shows it (PPM)
  machine.py qmp SOCKET key KEY...            presses and releases keys on the VM's keyboard
  machine.py qmp SOCKET watch KIND SECONDS SCRATCH [SIZE]
                                              the time the screen first shows KIND (panel, white,
                                              or a pattern of the cells), at SIZE
  machine.py qmp SOCKET powerdown              presses the machine's power button (ACPI)
  machine.py qmp SOCKET quit
  machine.py ga SOCKET ping                   exit 0 once the guest agent answers
  machine.py ga SOCKET exec [--timeout S] -- COMMAND...
                                              runs COMMAND in the guest: its output, its exit code
  machine.py vnc SOCKET size WIDTH HEIGHT     the "TV": 0 0 unplugs it, a size plugs it back;
                                              prints the wall clock time of the request
  machine.py screen FILE                      what a screendump shows: its size, the shares of black,
                                              warm (the panel's picture) and white pixels, and what
                                              each of the panel's cells shows: dN (a number of N
                                              digits), ----, blank or ?
"""
import base64
import fnmatch
import json
import socket
import struct
import sys
import time


def connect(path, timeout):
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.settimeout(timeout)
    sock.connect(path)
    return sock


class JsonChannel:
    """One JSON object a line each way, as QMP and the guest agent speak."""

    def __init__(self, path, timeout=10):
        self.sock = connect(path, timeout)
        self.buffer = b""

    def send(self, message):
        self.sock.sendall(json.dumps(message).encode() + b"\n")

    def receive(self):
        while b"\n" not in self.buffer:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise ConnectionError("the machine closed the channel")
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return json.loads(line) if line.strip() else self.receive()

    def call(self, command, **arguments):
        message = {"execute": command}
        if arguments:
            message["arguments"] = arguments
        self.send(message)
        while True:
            reply = self.receive()
            if "event" in reply:
                continue
            if "error" in reply:
                raise RuntimeError(f"{command}: {reply['error'].get('desc', reply['error'])}")
            if "return" in reply:
                return reply["return"]


def qmp(path, action, args):
    channel = JsonChannel(path)
    channel.receive()  # the greeting
    channel.call("qmp_capabilities")
    if action == "screendump":
        channel.call("screendump", filename=args[0])
    elif action == "powerdown":
        channel.call("system_powerdown")
    elif action == "key":
        for key in args:
            channel.call("send-key", keys=[{"type": "qcode", "data": key}])
            time.sleep(0.1)
    elif action == "watch":
        return watch(channel, args[0], float(args[1]), *args[2:])
    elif action == "quit":
        try:
            channel.call("quit")
        except ConnectionError:
            pass
    else:
        raise SystemExit(f"qmp: no action {action}")
    return 0


def guest_agent(path, timeout):
    channel = JsonChannel(path, timeout)
    # The agent may still hold an answer for an earlier client: sync on a fresh id first.
    token = int(time.time() * 1000) % 2**31
    channel.send({"execute": "guest-sync", "arguments": {"id": token}})
    while channel.receive().get("return") != token:
        pass
    return channel


def ga(path, action, args):
    if action == "ping":
        try:
            guest_agent(path, 3).call("guest-ping")
            return 0
        except (OSError, ConnectionError, RuntimeError):
            return 1
    if action != "exec":
        raise SystemExit(f"ga: no action {action}")
    timeout = 60.0
    if args and args[0] == "--timeout":
        timeout = float(args[1])
        args = args[2:]
    if args and args[0] == "--":
        args = args[1:]
    channel = guest_agent(path, 10)
    pid = channel.call("guest-exec", path=args[0], arg=args[1:], **{"capture-output": True})["pid"]
    deadline = time.monotonic() + timeout
    while True:
        status = channel.call("guest-exec-status", pid=pid)
        if status.get("exited"):
            break
        if time.monotonic() > deadline:
            print(f"ga: {' '.join(args)} still running after {timeout:.0f} s", file=sys.stderr)
            return 124
        time.sleep(0.05)
    sys.stdout.write(base64.b64decode(status.get("out-data", "")).decode(errors="replace"))
    sys.stderr.write(base64.b64decode(status.get("err-data", "")).decode(errors="replace"))
    if "signal" in status:
        return 128 + status["signal"]
    return status.get("exitcode", 0)


def read_exact(sock, count):
    data = b""
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            raise ConnectionError("the VNC server closed the connection")
        data += chunk
    return data


def vnc(path, action, args):
    if action != "size":
        raise SystemExit(f"vnc: no action {action}")
    width, height = int(args[0]), int(args[1])
    sock = connect(path, 10)
    read_exact(sock, 12)
    sock.sendall(b"RFB 003.008\n")
    kinds = read_exact(sock, read_exact(sock, 1)[0])
    if 1 not in kinds:
        raise SystemExit("vnc: the server asks for authentication")
    sock.sendall(b"\x01")
    if struct.unpack(">I", read_exact(sock, 4))[0] != 0:
        raise SystemExit("vnc: the server refused the connection")
    sock.sendall(b"\x01")  # shared
    read_exact(sock, 20)
    read_exact(sock, struct.unpack(">I", read_exact(sock, 4))[0])
    # The extended desktop size, which carries the client's request for a size.
    sock.sendall(struct.pack(">BBHi", 2, 0, 1, -308))
    screen = struct.pack(">IHHHHI", 0, 0, 0, width, height, 0)
    sock.sendall(struct.pack(">BBHHBB", 251, 0, width, height, 1, 0) + screen)
    print(f"{time.time():.3f}")
    time.sleep(0.5)
    sock.close()
    return 0


def read_ppm(path):
    with open(path, "rb") as file:
        data = file.read()
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position)
            continue
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    if fields[0] != b"P6":
        raise SystemExit(f"{path}: not a binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[position + 1:position + 1 + width * height * 3]


def shares(width, height, pixels, step=4):
    """The shares of black, warm and white pixels, every step-th pixel of every step-th row. The
    panel's picture is warm (coral, orange, brown); black is what the TV shows when nothing
    drives it."""
    samples = black = warm = white = 0
    for y in range(0, height, step):
        row = y * width * 3
        for x in range(0, width, step):
            r, g, b = pixels[row + x * 3:row + x * 3 + 3]
            samples += 1
            if r < 16 and g < 16 and b < 16:
                black += 1
            elif r > 235 and g > 235 and b > 235:
                white += 1
            elif r > g + 30 and r > b + 30:
                warm += 1
    samples = max(samples, 1)
    return black / samples, warm / samples, white / samples


def screen(path):
    width, height, pixels = read_ppm(path)
    black, warm, white = shares(width, height, pixels)
    shown = " ".join(read_cell(white_shapes(width, height, pixels, rect)) for rect in CELL_RECTS)
    print(f"{width}x{height} black={black:.3f} warm={warm:.3f} white={white:.3f}, cells {shown}")
    return 0


def watch(channel, kind, timeout, scratch, size="*"):
    """Screendumps as fast as the machine gives them until the screen, at SIZE ("1920x1080", or
    any), shows KIND: "panel" (its picture's warm colours, little black), "white" (a bare white
    window), or else a pattern of the cells ("d1 d2 d3 ----", "d* d* d* *"); prints the wall clock
    time of the first screendump that does."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        channel.call("screendump", filename=scratch)
        width, height, pixels = read_ppm(scratch)
        if not fnmatch.fnmatchcase(f"{width}x{height}", size):
            continue
        black, warm, white = shares(width, height, pixels, step=8)
        if kind == "white":
            seen = white > 0.9
        else:
            seen = warm > 0.3 and black < 0.2
            if seen and kind != "panel":
                cells = " ".join(read_cell(white_shapes(width, height, pixels, rect)) for rect in CELL_RECTS)
                seen = fnmatch.fnmatchcase(cells, kind)
        if seen:
            print(f"{time.time():.3f}")
            return 0
    return 1


def white_shapes(width, height, pixels, rect):
    """The bounding boxes (x, y, w, h) of the 4-connected white shapes inside rect (on the screen)."""
    w, h, left, top = (int(v) for v in rect.replace("+", "x").split("x"))
    white = set()
    for y in range(top, min(top + h, height)):
        row = y * width * 3
        for x in range(left, min(left + w, width)):
            r, g, b = pixels[row + x * 3:row + x * 3 + 3]
            if r > 225 and g > 225 and b > 225:
                white.add((x, y))
    shapes = []
    while white:
        stack = [white.pop()]
        x0 = x1 = stack[0][0]
        y0 = y1 = stack[0][1]
        while stack:
            x, y = stack.pop()
            x0, x1, y0, y1 = min(x0, x), max(x1, x), min(y0, y), max(y1, y)
            for near in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if near in white:
                    white.remove(near)
                    stack.append(near)
        shapes.append((x0, y0, x1 - x0 + 1, y1 - y0 + 1))
    return shapes


def read_cell(shapes):
    """A number is a row of digits of one height on one line; "----" a row of short dashes. The
    picture's white (a chef, the bars) is neither: too thin, too wide, or on another line."""
    digits = [s for s in shapes if 60 <= s[3] <= 140 and 12 <= s[2] <= 110]
    dashes = [s for s in shapes if 6 <= s[3] <= 25 and 20 <= s[2] <= 70]
    best = []
    for shape in digits:
        line = [s for s in digits if abs(s[1] - shape[1]) <= 6 and abs(s[3] - shape[3]) <= 6]
        best = max(best, line, key=len)
    if best:
        return f"d{len(best)}"
    for shape in dashes:
        line = [s for s in dashes if abs(s[1] - shape[1]) <= 4]
        if len(line) == 4:
            return "----"
    return "blank" if not shapes else "?"


# The number labels' design rectangles, upper left, upper right, lower left, lower right, as the
# end-to-end tests read them (tests/e2e/lib.sh): the design layout keeps them on any screen.
CELL_RECTS = ("390x169+217+120", "390x169+624+120", "390x169+216+483", "390x169+624+483")


def main(argv):
    if len(argv) < 2:
        raise SystemExit(__doc__)
    if argv[0] == "screen":
        return screen(argv[1])
    kind, path, action, args = argv[0], argv[1], argv[2], argv[3:]
    handler = {"qmp": qmp, "ga": ga, "vnc": vnc}.get(kind)
    if handler is None:
        raise SystemExit(__doc__)
    return handler(path, action, args)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
