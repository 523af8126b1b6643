#!/usr/bin/env python3
"""Watches the root window of $DISPLAY for the panel's first frame, polling every 2 ms through
libX11, as the native panel's start-up probe does: an `import` per check takes about 150 ms of
start-up and CPU of its own, which would be both the resolution and a load on the measurement.

    DISPLAY=:N firstframe.py BAR_X BAR_Y BACK_X [TIMEOUT_S]

Prints "ready" once it watches (start the browser after that line), then, when seen:
    bar=<epoch s>    the first time pixel (BAR_X, BAR_Y) was #FFFFFF
    panel=<epoch s>  the first time it was #FFFFFF while (BACK_X, BAR_Y) was not: the panel rather
                     than a blank white page, which a browser shows before its first paint
Exit code 1 when the panel did not show within TIMEOUT_S (default 60), 2 on a set-up error.
"""
import ctypes
import ctypes.util
import sys
import time


class XImage(ctypes.Structure):
    # Only the leading fields are read; the function table follows them.
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
    ]


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    bar_x, bar_y, back_x = (int(v) for v in sys.argv[1:4])
    timeout = float(sys.argv[4]) if len(sys.argv) > 4 else 60.0

    name = ctypes.util.find_library("X11") or "libX11.so.6"
    try:
        x11 = ctypes.CDLL(name)
    except OSError as error:
        print(f"firstframe: {error}", file=sys.stderr)
        return 2
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    # XDestroyImage is a macro: XFree of the data and of the struct does the same.
    x11.XFree.argtypes = [ctypes.c_void_p]

    display = x11.XOpenDisplay(None)
    if not display:
        print("firstframe: cannot open the display", file=sys.stderr)
        return 2
    root = x11.XDefaultRootWindow(display)
    all_planes, z_pixmap = 0xFFFFFFFF, 2

    def row():
        """The 24-bit pixels of the row from BACK_X to BAR_X, by their offset from BACK_X."""
        left, width = min(back_x, bar_x), abs(bar_x - back_x) + 1
        image = x11.XGetImage(display, root, left, bar_y, width, 1, all_planes, z_pixmap)
        if not image:
            return None
        img = image.contents
        if img.bits_per_pixel != 32:
            raise SystemExit(f"firstframe: {img.bits_per_pixel} bits per pixel; run Xvfb at depth 24")
        raw = ctypes.string_at(img.data, width * 4)
        x11.XFree(ctypes.c_void_p(img.data))
        x11.XFree(image)
        little = img.byte_order == 0
        pixels = {}
        for i in range(width):
            chunk = raw[i * 4:i * 4 + 4]
            value = int.from_bytes(chunk, "little" if little else "big")
            pixels[left + i] = value & 0xFFFFFF
        return pixels

    first = row()
    if first is None:
        print("firstframe: cannot read the root window", file=sys.stderr)
        return 2
    if first[bar_x] == 0xFFFFFF:
        print("firstframe: the pixel is white before the browser starts", file=sys.stderr)
        return 2
    print("ready", flush=True)

    deadline = time.monotonic() + timeout
    bar_seen = None
    while time.monotonic() < deadline:
        pixels = row()
        seen_at = time.time()
        if pixels and pixels[bar_x] == 0xFFFFFF:
            if bar_seen is None:
                bar_seen = seen_at
            if pixels[back_x] != 0xFFFFFF:
                print(f"bar={bar_seen:.6f}")
                print(f"panel={seen_at:.6f}", flush=True)
                return 0
        time.sleep(0.002)
    if bar_seen is not None:
        print(f"bar={bar_seen:.6f}", flush=True)
    print("firstframe: no panel within the time allowed", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
