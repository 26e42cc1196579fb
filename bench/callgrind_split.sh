#!/usr/bin/env bash
# Splits what a benchmark's frames cost into the engine's bookkeeping, collider sync, transforms,
# physics, navigation, animation, game code and the C/C++ runtime, with callgrind (instructions, not
# time, so runs on a busy machine compare). Only what runs inside World::Step is counted.
#
#   bench/callgrind_split.sh [BENCH [ARGS...]]
#     BENCH   a benchmark of bench/ (default level-fight), built in build/release beforehand, e.g. with
#             JOBS=3 ./ossuary bench level-fight
#     ARGS    its own arguments (default for level-fight: one arena, 3600 measured frames)
#   KEEP=DIR  keeps the callgrind output in DIR (for callgrind_annotate or kcachegrind)
#
# Each function's own instructions (callgrind's exclusive cost) go to the first group whose pattern
# matches its name; code inlined into a function counts where it was inlined. The groups:
#   bookkeeping    the world's lifecycle walks, every-frame lists, routines, delayed calls, messages,
#                  handles and names (engine::World, Component, Object, routine frames, message tables)
#   collider sync  the Physics phase's walk of changed colliders, the watchers that fill it, and the
#                  physics world's pose, enable and layer updates they make
#   transforms     transform reads and writes (world positions, rotations, re-parenting)
#   physics        casts, sweeps, trigger updates and Bullet itself
#   navigation     agents, the crowd, path queries and Detour itself
#   animation      animators and controllers
#   other engine   audio, tweens, UI and the rest of engine::
#   game           game::, framework:: and the benchmark's own code
#   runtime        libc and libstdc++ (allocation, copies, hashing, dynamic casts)
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:-level-fight}
[ $# -gt 0 ] && shift
bin="build/release/bench/${name//-/_}/${name//-/_}"
if [ ! -x "$bin" ]; then
  echo "callgrind_split: $bin is not built; build it with: JOBS=3 ./ossuary bench $name" >&2
  exit 2
fi
if [ $# -eq 0 ] && [ "$name" = level-fight ]; then
  set -- --benchmark_filter=Center
fi
command -v valgrind >/dev/null || { echo "callgrind_split: valgrind is not installed" >&2; exit 2; }

out=${KEEP:-$(mktemp -d)}
mkdir -p "$out"
[ -z "${KEEP:-}" ] && trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --toggle-collect='engine::World::Step(float)' \
  --callgrind-out-file="$out/callgrind.out" "$bin" "$@" >"$out/run.log" 2>&1 || {
  echo "callgrind_split: the benchmark failed; its output is in $out/run.log" >&2
  KEEP=kept
  trap - EXIT
  exit 1
}

# Frames: the calls of World::Step recorded in the profile (names are compressed to "(id)" after
# their first appearance).
frames=$(awk '
  /^c?fn=\([0-9]+\) engine::World::Step\(float\)$/ { match($0, /\([0-9]+\)/); id = substr($0, RSTART, RLENGTH) }
  /^cfn=/ { current = $0; sub(/^cfn=/, "", current); sub(/ .*/, "", current); next }
  /^calls=/ && id != "" && current == id { split($0, a, /[= ]/); n += a[2] }
  { if ($0 !~ /^calls=/) current = "" }
  END { print n + 0 }' "$out/callgrind.out")

callgrind_annotate --threshold=100 "$out/callgrind.out" 2>/dev/null | awk -v frames="$frames" '
  function group(f) {
    if (f ~ /engine::PhysicsScene::Step|engine::Collider::|engine::[A-Za-z]*Collider::|TransformWatcher|Transform::NotifyChanged|Transform::NotifyOwnWatchers|Transform::AddWatchedBelow|PhysicsWorld::Set(Pose|Enabled|Layer)|updateSingleAabb|btDbvtBroadphase::setAabb/) return "collider sync"
    if (f ~ /engine::Transform::|engine::EulerToQuat|engine::QuatToEuler/) return "transforms"
    if (f ~ /engine::World::|engine::Component::|engine::Object::|engine::detail::|engine::Routine|engine::Message|engine::Name|engine::Clock|engine::Time::|engine::MainThreadQueue|engine::Ref|HandleTable|engine::TypeName/) return "bookkeeping"
    if (f ~ /engine::Physics|engine::physics::|NearestRayCallback|libBullet|libLinearMath|(^|[^A-Za-z])bt[A-Z]/) return "physics"
    if (f ~ /engine::Nav|engine::nav::|engine::Crowd|libDetour|libRecast|DetourCrowd|(^|[^A-Za-z])(dt|rc)[A-Z]/) return "navigation"
    if (f ~ /engine::Animator|engine::anim::|engine::Controller|engine::Anim/) return "animation"
    if (f ~ /engine::/) return "other engine"
    if (f ~ /game::|framework::|heavyfight::|\(anonymous namespace\)|bench/) return "game"
    return "runtime"
  }
  /^ *[0-9,]+ \( *[0-9.]+%\)  / {
    line = $0
    if (line ~ /PROGRAM TOTALS/) { gsub(/,/, "", $1); total = $1; next }
    cost = $1; gsub(/,/, "", cost)
    sub(/^ *[0-9,]+ \( *[0-9.]+%\)  /, "", line)
    g = group(line); sum[g] += cost; counted += cost
  }
  END {
    if (total == 0) { print "callgrind_split: nothing was recorded inside World::Step" > "/dev/stderr"; exit 1 }
    sum["runtime"] += total - counted  # functions under the threshold, mostly the runtime
    split("bookkeeping|collider sync|transforms|physics|navigation|animation|other engine|game|runtime", order, "|")
    printf "%-14s %14s %7s %12s\n", "group", "instructions", "share", "per frame"
    for (i = 1; i <= 9; ++i) {
      g = order[i]
      printf "%-14s %14.0f %6.1f%% %12.0f\n", g, sum[g], 100 * sum[g] / total, frames ? sum[g] / frames : 0
    }
    printf "%-14s %14.0f %6.1f%% %12.0f   (%d frames)\n", "frame", total, 100, frames ? total / frames : 0, frames
    printf "engine bookkeeping with collider sync: %.1f%% of the frame\n", 100 * (sum["bookkeeping"] + sum["collider sync"]) / total
  }'
