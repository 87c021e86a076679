#!/usr/bin/env bash
# Times CI end to end as a new machine runs it: a fresh clone of a commit (HEAD by default) in a
# folder of its own, then `.ci/run` pinned to two cores without ccache:
#   CCACHE_DISABLE=1 taskset -c 0,1 ./.ci/run
# It prints the wall-clock time and how it splits (before the build, the build, the tests), the
# CPU the run took and how much of the cores it kept busy, the longest tests, and how much CPU
# other processes took on the same cores meanwhile (an honest figure needs that near zero: run
# it on an otherwise idle machine).
#
#   scripts/ci-time.sh [COMMIT] [--cores LIST] [--keep] [--folder DIR]
#
# --cores gives taskset's core list (0,1); --folder where the clone goes (a new temporary
# folder); --keep leaves the clone and its build there (the log is kept either way, as
# <folder>.log). Exit code: the run's.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
commit=HEAD
cores=0,1
keep=0
folder=""
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    --folder) folder="$2"; shift 2 ;;
    -h | --help) sed -n '2,15p' "$0"; exit 0 ;;
    -*) echo "ci-time: unknown option $1" >&2; exit 2 ;;
    *) commit="$1"; shift ;;
  esac
done
for tool in git taskset python3; do
  command -v "$tool" >/dev/null || { echo "ci-time: $tool is needed" >&2; exit 2; }
done
revision="$(git -C "$top" rev-parse --verify "$commit^{commit}")"
if [ -z "$folder" ]; then
  folder="$(mktemp -d "${TMPDIR:-/tmp}/velmor-ci-time.XXXXXX")"
elif [ -e "$folder" ]; then
  echo "ci-time: $folder exists; give a new folder" >&2
  exit 2
fi
log="$folder.log"

# Busy and total jiffies of the given cores, from /proc/stat.
core_ticks() {
  python3 - "$cores" <<'EOF'
import sys
wanted = set()
for part in sys.argv[1].split(','):
    a, _, b = part.partition('-')
    wanted.update(range(int(a), int(b or a) + 1))
busy = total = 0
for line in open('/proc/stat'):
    name, *fields = line.split()
    if name.startswith('cpu') and name[3:].isdigit() and int(name[3:]) in wanted:
        values = [int(v) for v in fields[:8]]
        total += sum(values)
        busy += sum(values) - values[3] - values[4]   # all but idle and iowait
print(busy, total)
EOF
}

echo "ci-time: $revision on cores $cores, clone in $folder, log in $log"
echo "ci-time: load before the run: $(cut -d' ' -f1-3 /proc/loadavg)"
git clone --quiet --no-local --no-checkout "$top" "$folder"
git -C "$folder" checkout --quiet --detach "$revision"

read -r busy_before total_before < <(core_ticks)
start=$(date +%s.%N)
set +e
(
  cd "$folder"
  # As a new machine has it: no compiler cache, no build settings of this shell.
  exec env -u CMAKE_BUILD_PARALLEL_LEVEL -u KORV_BUILD_DIR -u KORV_BUILD_TYPE -u LP_NUM_THREADS \
    -u SDL_AUDIODRIVER CCACHE_DISABLE=1 /usr/bin/time -f 'ci-time-cpu %U %S' -o "$folder.cpu" \
    taskset -c "$cores" ./.ci/run
) >"$log" 2>&1
code=$?
set -e
end=$(date +%s.%N)
read -r busy_after total_after < <(core_ticks)

python3 - "$folder" "$log" "$start" "$end" "$cores" "$busy_before" "$total_before" "$busy_after" \
  "$total_after" "$code" <<'EOF'
import os, re, sys
folder, log, start, end, cores = sys.argv[1:6]
busy0, total0, busy1, total1, code = (int(v) for v in sys.argv[6:11])
start, end = float(start), float(end)
wall = end - start
hz = os.sysconf('SC_CLK_TCK')
wanted = set()
for part in cores.split(','):
    a, _, b = part.partition('-')
    wanted.update(range(int(a), int(b or a) + 1))
count = len(wanted)
cpu = None
try:
    user, system = open(folder + '.cpu').read().split()[-2:]
    cpu = float(user) + float(system)
except (OSError, ValueError):
    pass
text = open(log, encoding='utf-8', errors='replace').read()
tests = re.search(r'Total Test time \(real\) = +([\d.]+) sec', text)
tests = float(tests.group(1)) if tests else None
build = None
ninja_log = os.path.join(folder, 'build', '.ninja_log')
if os.path.exists(ninja_log):
    spans = [tuple(int(v) for v in line.split('\t')[:2]) for line in open(ninja_log) if not line.startswith('#')]
    if spans:
        build = (max(e for _, e in spans) - min(s for s, _ in spans)) / 1000

def minutes(seconds):
    return f'{int(seconds // 60)}m{seconds % 60:04.1f}s'

print(f'ci-time: exit code {code}, {minutes(wall)} end to end ({wall:.0f} s)')
if build is not None:
    print(f'ci-time:   the build {minutes(build)}')
if tests is not None:
    print(f'ci-time:   the tests {minutes(tests)}')
if build is not None and tests is not None:
    print(f'ci-time:   the rest (setup, configure, layer checks, test discovery) {minutes(wall - build - tests)}')
if cpu is not None:
    print(f'ci-time: CPU {cpu:.0f} s (user + sys), {100 * cpu / (wall * count):.0f} % of {count} cores')
others = (busy1 - busy0) / hz - (cpu or 0)
print(f'ci-time: other processes on cores {cores} meanwhile: about {max(others, 0):.0f} s of CPU '
      f'({100 * max(others, 0) / (wall * count):.1f} % of them)')
costs = os.path.join(folder, 'build', 'Testing', 'Temporary', 'CTestCostData.txt')
if os.path.exists(costs):
    rows = []
    for line in open(costs):
        parts = line.rsplit(' ', 2)
        if len(parts) == 3 and parts[1].isdigit():
            rows.append((float(parts[2]), parts[0]))
    rows.sort(reverse=True)
    print(f'ci-time: the longest tests (of {len(rows)}, {sum(r[0] for r in rows):.0f} s in all):')
    for seconds, name in rows[:12]:
        print(f'  {seconds:7.1f} s  {name[:100]}')
failed = re.findall(r'^\s+\d+ - (.+)$', text, re.M)
if failed:
    print('ci-time: failed: ' + '; '.join(failed[:20]))
EOF
if [ "$keep" -eq 0 ]; then
  rm -rf "$folder" "$folder.cpu"
fi
exit "$code"
