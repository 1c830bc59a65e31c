#!/usr/bin/env python3
"""A click of a virtual pointer at a place of a wlroots compositor's layout, for tests.

Usage: wayland_click.py X Y WIDTH HEIGHT

Speaks the Wayland wire protocol itself (nothing to build, no bindings to install): it makes a
pointer of the wlr virtual pointer protocol on the default seat, which gives the seat a pointer
(a headless compositor has none), waits for the clients to take it up, puts it at X, Y of a
layout WIDTH x HEIGHT, and presses and releases the left button there. Exit 1 when the
compositor has no such protocol. WAYLAND_DISPLAY and XDG_RUNTIME_DIR name the compositor.
"""
import os
import socket
import struct
import sys
import time

BTN_LEFT = 0x110


class Connection:
    def __init__(self):
        name = os.environ.get("WAYLAND_DISPLAY", "wayland-0")
        path = name if name.startswith("/") else os.path.join(os.environ["XDG_RUNTIME_DIR"], name)
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.next_id = 2  # 1 is the display
        self.buffer = b""

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, obj, opcode, payload=b""):
        self.sock.sendall(struct.pack("<II", obj, (8 + len(payload)) << 16 | opcode) + payload)

    def events(self):
        """The events that have come in, as (object, opcode, payload)."""
        while True:
            while len(self.buffer) >= 8:
                obj, word = struct.unpack_from("<II", self.buffer)
                size = word >> 16
                if len(self.buffer) < size:
                    break
                payload, self.buffer = self.buffer[8:size], self.buffer[size:]
                yield obj, word & 0xFFFF, payload
            chunk = self.sock.recv(65536)
            if not chunk:
                raise SystemExit("the compositor closed the connection")
            self.buffer += chunk

    def roundtrip(self, on_event=lambda obj, opcode, payload: None):
        callback = self.new_id()
        self.send(1, 0, struct.pack("<I", callback))  # wl_display.sync
        for obj, opcode, payload in self.events():
            if obj == callback:
                return
            if obj == 1 and opcode == 0:  # wl_display.error
                raise SystemExit("protocol error: %r" % payload)
            on_event(obj, opcode, payload)


def string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def main():
    x, y, width, height = (int(a) for a in sys.argv[1:5])
    wl = Connection()
    registry = wl.new_id()
    wl.send(1, 1, struct.pack("<I", registry))  # wl_display.get_registry
    globals_ = {}

    def on_global(obj, opcode, payload):
        if obj == registry and opcode == 0:
            name, length = struct.unpack_from("<II", payload)
            interface = payload[8 : 8 + length - 1].decode()
            globals_[interface] = name

    wl.roundtrip(on_global)
    interface = "zwlr_virtual_pointer_manager_v1"
    if interface not in globals_:
        print("the compositor has no %s" % interface, file=sys.stderr)
        return 1
    manager = wl.new_id()
    wl.send(registry, 0, struct.pack("<I", globals_[interface]) + string(interface) + struct.pack("<II", 1, manager))
    pointer = wl.new_id()
    wl.send(manager, 0, struct.pack("<II", 0, pointer))  # create_virtual_pointer(default seat)
    wl.roundtrip()
    time.sleep(0.8)  # the clients bind the seat's new pointer

    def now():
        return int(time.monotonic() * 1000) & 0xFFFFFFFF

    wl.send(pointer, 1, struct.pack("<IIIII", now(), x, y, width, height))  # motion_absolute
    wl.send(pointer, 4)  # frame
    wl.roundtrip()
    time.sleep(0.1)
    for state in (1, 0):
        wl.send(pointer, 2, struct.pack("<III", now(), BTN_LEFT, state))  # button
        wl.send(pointer, 4)
        wl.roundtrip()
        time.sleep(0.05)
    wl.send(pointer, 8)  # destroy
    wl.roundtrip()
    return 0


if __name__ == "__main__":
    sys.exit(main())
