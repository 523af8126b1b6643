#!/usr/bin/env python3
"""A sound device's ear for the end-to-end tests: ALSA's file plugin writes the calls into the pipe
FIFO; this reads them at the pace a speaker plays them (BYTES_PER_SECOND) and writes to LOG a line
"start" when a call begins and "end <bytes>" when the device is closed after it.

    paced-listener.py FIFO LOG BYTES_PER_SECOND
"""
import os
import sys
import time

fifo, log_path, rate = sys.argv[1], sys.argv[2], int(sys.argv[3])
chunk = rate // 50  # 20 ms
if not os.path.exists(fifo):
    os.mkfifo(fifo, 0o600)
with open(log_path, "a", buffering=1) as log:
    log.write("listening\n")
    while True:
        with open(fifo, "rb", buffering=0) as device:  # waits for the next call
            heard = 0
            while True:
                data = device.read(chunk)
                if not data:
                    break
                if heard == 0:
                    log.write("start\n")
                heard += len(data)
                time.sleep(len(data) / rate)
            if heard:
                log.write(f"end {heard}\n")
