#!/bin/sh
# Writes the example statistics files in examples/: two daily NTP loopstats
# files of a host whose clock is held within some microseconds (with the poll
# interval climbing and one restart of the daemon), and a service log of the
# time-adjustment service. Deterministic: the same files on every run.
# Needs nothing but a POSIX shell and awk.
set -eu
OUT=${1:-"$(dirname "$0")/../examples"}
mkdir -p "$OUT"

awk -v out="$OUT" '
function rnd() { seed = (16807 * seed) % 2147483647; return seed / 2147483647 }
# roughly normal, mean 0, deviation 1
function gauss() { return (rnd() + rnd() + rnd() + rnd() - 2) * 1.7320508 }
function abs(x) { return x < 0 ? -x : x }
BEGIN {
    seed = 20261214
    mjd0 = 61388                   # 2026-12-14
    t = 37.412                     # seconds since mjd0 00:00 UTC
    poll = 6; sincePoll = 0
    offset = 0.0000121             # s
    freq = -12.351                 # ppm
    restartAt = 86400 * 0.64       # 15:21 on the first day
    restarted = 0
    for (;;) {
        day = int(t / 86400)
        if (day > 1) break
        file = sprintf("%s/loopstats.%d", out, 20261214 + day)
        secs = t - day * 86400
        # the clock filter: offsets of some microseconds, slowly wandering frequency
        drift = -12.351 + 0.045 * sin(2 * 3.14159265 * (t - 30000) / 86400)
        freq += (drift - freq) * 0.08 + gauss() * 0.0015 + offset * 1e6 * 0.0008
        offset = offset * 0.55 + gauss() * 0.0000085
        jitter = 0.0000035 + abs(gauss()) * 0.000006
        wander = 0.0009 + abs(gauss()) * 0.0006
        printf "%d %.3f %.9f %.3f %.9f %.6f %d\n", mjd0 + day, secs, offset, freq, jitter, wander, poll > file

        step = 2 ^ poll
        sincePoll += step
        # ntpd raises the poll interval while the clock stays calm
        if (poll < 8 && sincePoll >= 3600 * (poll - 5)) { poll++; sincePoll = 0 }
        if (rnd() < 0.03) step += 1    # an update that came a second late
        t += step
        if (!restarted && t >= restartAt) {
            # daemon restarted: four minutes without lines, then back at poll 6
            # with the offset the clock gathered meanwhile and the stored drift
            restarted = 1
            t += 241.007
            poll = 6; sincePoll = -3600
            offset = 0.001832
            freq = -12.218
            for (k = 0; k < 40; k++) {
                day = int(t / 86400); secs = t - day * 86400
                file = sprintf("%s/loopstats.%d", out, 20261214 + day)
                jitter = 0.00002 + abs(gauss()) * 0.00003
                printf "%d %.3f %.9f %.3f %.9f %.6f %d\n", mjd0 + day, secs, offset, freq, jitter, 0.004, poll > file
                offset = offset * 0.93 + gauss() * 0.000004
                freq += (-12.34 - freq) * 0.06 + gauss() * 0.001
                t += 64
            }
        }
    }

    # service log: FILETIME stamp, sequence, status, offset [100 ns], adjustment,
    # reserved, sync flag, tick value set [100 ns]
    logFile = out "/redudode.log"
    t = 1797228000                            # 2026-12-14 06:00 UTC
    off = 310; tick = 156250
    for (i = 0; i < 720; i++) {
        off = int(off * 0.8 + gauss() * 60)
        if (i == 400) off += 2200                  # a step the service has to work off
        adj = -int(off / 4)
        if (i % 30 == 0) tick = 156250 + int(gauss() * 3)
        if (abs(off) > 1000) tick = 156250 - int(off / 200)
        printf "%.0f%07d %d %d %d %d %d %d %d\n", t + 11644473600, int(rnd() * 9999999), i, 0, off, adj, 0, 1, tick > logFile
        t += 30
    }
}'
