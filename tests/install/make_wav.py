#!/usr/bin/env python3
"""make_wav.py - WAV files for the tests of wavshape.

  make_wav.py wave WIDTH CHANNELS FRAMES OUT
      Through Python's wave module: plain integer PCM of WIDTH bytes (1 is
      unsigned), samples from the extremes of the range to its middle.

  make_wav.py raw OUT [--code N] [--channels N] [--bits N] [--align N]
                  [--frames N] [--data-size N] [--bytes N] [--guid GUID]
                  [--chunk ID:SIZE] [--floats X,Y,...]
      The bytes laid out here, for what writers seldom make: any format code,
      an extensible SubFormat GUID, a chunk of SIZE bytes before the data, a
      data size that says more or less than the bytes that follow (--bytes),
      float samples given one by one.
"""
import argparse
import struct
import sys
import uuid
import wave


def spread(width, count):
    """count samples of width bytes: the extremes and zero first, then values
    of a fixed pseudo-random walk over the whole range."""
    if width == 1:
        low, high, zero = 0, 255, 128
    else:
        high = (1 << (8 * width - 1)) - 1
        low, zero = -high - 1, 0
    values = [low, high, zero, zero - 1, zero + 1]
    state = 12345
    while len(values) < count:
        state = (state * 1103515245 + 12345) % (1 << 31)
        values.append(low + state % (high - low + 1))
    return values[:count]


def pack_samples(width, values):
    if width == 1:
        return bytes(values)
    if width == 3:
        return b"".join(struct.pack("<i", v)[:3] for v in values)
    return struct.pack("<%d%s" % (len(values), "h" if width == 2 else "i"), *values)


def with_wave(args):
    width, channels, frames = int(args[0]), int(args[1]), int(args[2])
    out = wave.open(args[3], "wb")
    out.setnchannels(channels)
    out.setsampwidth(width)
    out.setframerate(8000)
    out.writeframes(pack_samples(width, spread(width, frames * channels)))
    out.close()


def chunk(name, body):
    pad = b"\0" if len(body) % 2 else b""
    return name + struct.pack("<I", len(body)) + body + pad


def raw(argv):
    p = argparse.ArgumentParser(prog="make_wav.py raw")
    p.add_argument("out")
    p.add_argument("--code", type=lambda s: int(s, 0), default=1)
    p.add_argument("--channels", type=int, default=1)
    p.add_argument("--bits", type=int, default=16)
    p.add_argument("--align", type=int)
    p.add_argument("--frames", type=int, default=100)
    p.add_argument("--data-size", type=lambda s: int(s, 0))
    p.add_argument("--bytes", type=int)
    p.add_argument("--guid")
    p.add_argument("--chunk")
    p.add_argument("--floats")
    a = p.parse_args(argv)

    align = a.align if a.align is not None else a.channels * a.bits // 8
    if a.floats is not None:
        values = [float(x) for x in a.floats.split(",")]
        data = struct.pack("<%df" % len(values), *values)
    else:
        data = pack_samples(2, spread(2, a.frames * align // 2 + 1))[: a.frames * align]
    size = a.data_size if a.data_size is not None else len(data)
    if a.bytes is not None:
        data = (data + bytes(a.bytes))[: a.bytes]

    body = struct.pack("<HHIIHH", 0xFFFE if a.guid else a.code, a.channels, 8000,
                       8000 * align, align, a.bits)
    if a.guid:
        body += struct.pack("<HHI", 22, a.bits, 0) + uuid.UUID(a.guid).bytes_le
    elif a.code != 1:
        body += struct.pack("<H", 0)
    chunks = chunk(b"fmt ", body)
    if a.chunk:
        name, length = a.chunk.split(":")
        chunks += chunk(name.encode().ljust(4), bytes(int(length)))
    # The data chunk's size as given, the bytes as they are: no pad.
    chunks += b"data" + struct.pack("<I", size) + data
    riff = min(4 + len(chunks), 0xFFFFFFFF)
    with open(a.out, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", riff) + b"WAVE" + chunks)


if __name__ == "__main__":
    if len(sys.argv) >= 2 and sys.argv[1] == "wave" and len(sys.argv) == 6:
        with_wave(sys.argv[2:])
    elif len(sys.argv) >= 3 and sys.argv[1] == "raw":
        raw(sys.argv[2:])
    else:
        sys.exit(__doc__)
