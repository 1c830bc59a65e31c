#!/usr/bin/env bash
# Runs the README's two set-up commands as a new contributor would: in a fresh Debian 12 system
# made from Debian's own packages (debootstrap, into a folder of its own), with no locale set,
# at a chosen number of cores, and reports how long each stage took and whether anything of the
# run was left running.
#
#   scripts/fresh-debian.sh [--cores N | --cpus LIST] [--backports] [--keep] [--only run|test]
#                           [--runs K]
#
#   --cores N      the commands run on N processors (taskset; nproc then says N); default all
#   --cpus LIST    the same on these processors (taskset's list, "4,5" or "2-5"), so that two
#                  runs can go side by side on processors of their own
#   --backports    the system also has Debian's bookworm-backports, as some machines do
#   --keep         keep the system's folder afterwards (it is named at the end)
#   --only STAGE   only `bash scripts/run.sh` or only `bash scripts/test-all.sh`
#   --runs K       the test command K times in a row in the same system (after one install)
#
# The system gets /proc, /sys, /dev and /dev/pts from this machine and a private /dev/shm (a
# tmpfs of mode 1777, as on a booted system), and the repository as it is committed (a clone of
# HEAD). Needs root and Debian's package mirror; installs debootstrap where it is missing.
# Processes left behind are those whose root is the system's folder once a stage has ended:
# they are listed, and ended, before the folder is unmounted.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

cores=$(nproc)
cpus=""
backports=0
keep=0
only=""
runs=1
while [ $# -gt 0 ]; do
    case "$1" in
        --cores) cores=$2; shift 2 ;;
        --cpus) cpus=$2; shift 2 ;;
        --backports) backports=1; shift ;;
        --keep) keep=1; shift ;;
        --only) only=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        *) echo "usage: $0 [--cores N | --cpus LIST] [--backports] [--keep] [--only run|test] [--runs K]" >&2; exit 2 ;;
    esac
done
[ "$(id -u)" -eq 0 ] || { echo "fresh-debian: needs root (debootstrap, chroot, mounts)" >&2; exit 2; }
case "$cores" in '' | *[!0-9]* | 0) echo "fresh-debian: --cores takes a number from 1" >&2; exit 2 ;; esac
[ "$cores" -le "$(nproc)" ] || { echo "fresh-debian: this machine has $(nproc) processors" >&2; exit 2; }
if [ -n "$cpus" ]; then
    cores=$(taskset -c "$cpus" nproc) || { echo "fresh-debian: --cpus $cpus is not a list of this machine's processors" >&2; exit 2; }
else
    cpus="0-$((cores - 1))"
fi

if ! command -v debootstrap >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
fi
mirror=http://deb.debian.org/debian

root=$(mktemp -d "${TMPDIR:-/var/tmp}/orvak-fresh.XXXXXX")
chmod 755 "$root"  # the system's / (mktemp makes it private: no other user could look in)
mounted=()
report=()
stamp() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", b - a }'; }

# The processes whose root is the system's folder.
inside() {
    local proc pid
    for proc in /proc/[0-9]*; do
        pid=${proc#/proc/}
        [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && echo "$pid"
    done
    return 0
}
left_behind() {  # the stage's name
    local pids p i
    # What ends on its own a moment after the stage (a helper that sees its display go) is not
    # left behind.
    for ((i = 0; i < 50; i++)); do
        pids=$(inside | xargs)
        [ -n "$pids" ] || break
        sleep 0.1
    done
    if [ -n "$pids" ]; then
        report+=("$1: left running:")
        for p in $pids; do
            report+=("    $p (parent $(awk '{ print $4 }' "/proc/$p/stat" 2>/dev/null)): $(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | cut -c1-120) [$(tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -E '^(DISPLAY|WAYLAND_DISPLAY|WINEPREFIX)=' | xargs)]")
        done
        # shellcheck disable=SC2086
        kill -KILL $pids 2>/dev/null || true
    else
        report+=("$1: nothing left running")
    fi
}

cleanup() {
    local pids i
    pids=$(inside | xargs)
    # shellcheck disable=SC2086
    [ -z "$pids" ] || kill -KILL $pids 2>/dev/null || true
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount -l "${mounted[$i]}" 2>/dev/null || true
    done
    if [ "$keep" -eq 1 ]; then
        echo "fresh-debian: the system is kept in $root"
    else
        rm -rf --one-file-system "$root"
    fi
}
trap cleanup EXIT

mount_in() {  # the mount's options..., its place inside
    local place=$root${*: -1}
    mkdir -p "$place"
    mount "${@:1:$#-1}" "$place"
    mounted+=("$place")
}

echo "== fresh-debian: Debian 12 into $root"
t0=$(stamp)
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
    { tail -n 20 "$root.debootstrap.log"; exit 1; }
rm -f "$root.debootstrap.log"
{
    echo "deb $mirror bookworm main"
    echo "deb $mirror bookworm-updates main"
    echo "deb http://deb.debian.org/debian-security bookworm-security main"
    [ "$backports" -eq 0 ] || echo "deb $mirror bookworm-backports main"
} >"$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
t1=$(stamp)
report+=("debootstrap (minbase)$([ "$backports" -eq 0 ] || echo ', with backports'): $(seconds "$t0" "$t1") s")

mount_in -t proc proc /proc
mount_in -t sysfs sys /sys
mount_in --bind /dev /dev
mount_in --bind /dev/pts /dev/pts
mount_in -t tmpfs -o mode=1777,nosuid,nodev shm /dev/shm
mount_in -t tmpfs -o mode=1777 tmp /tmp

git clone -q "$top" "$root/root/orvak"

# A stage: the command as a new contributor types it, with no locale and a plain environment.
stage() {  # name, command
    local t b rc=0
    echo "== fresh-debian: $1 (on $cores processors)"
    t=$(stamp)
    chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        taskset -c "$cpus" bash -c "cd /root/orvak && $2" >"$root/root/$1.log" 2>&1 || rc=$?
    b=$(stamp)
    tail -n 12 "$root/root/$1.log"
    report+=("$1: exit $rc in $(seconds "$t" "$b") s (log: /root/$1.log in the system)")
    left_behind "$1"
    return "$rc"
}

failed=0
if [ "$only" != test ]; then
    stage run.sh "bash scripts/run.sh" || failed=1
fi
if [ "$only" != run ]; then
    for ((k = 1; k <= runs; k++)); do
        name=test-all.sh
        [ "$runs" -eq 1 ] || name="test-all.sh#$k"
        stage "$name" "bash scripts/test-all.sh" || failed=1
    done
fi

echo
echo "== fresh-debian: summary ($cores processors, Debian $(cat "$root/etc/debian_version"))"
printf '  %s\n' "${report[@]}"
exit "$failed"
