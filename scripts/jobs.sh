# Sourced by the build scripts: JOBS, the number of build and test jobs, from
# the environment or every core. Anything but a whole number above 0 stops
# the script with one clear line.
JOBS="${JOBS:-$(nproc)}"
if ! [[ "$JOBS" =~ ^[0-9]+$ ]] || [[ "$JOBS" -lt 1 ]]; then
  echo "$(basename "$0"): JOBS must be a whole number of 1 or more, got '$JOBS'" >&2
  exit 2
fi
export JOBS
