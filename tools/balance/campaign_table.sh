#!/usr/bin/env bash
# The campaign's balance table: every state's level played by the autoplay on
# seeds 0 to 4, headless, and the table of the results written to
# docs/balance.md. The flags and how a state is played are in the header of
# tools/balance/campaign_table.py (run it with --help).
#
#   tools/balance/campaign_table.sh [--seeds N] [--jobs J] [--game PATH] [--state ID]...
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
python=/usr/bin/python3
[ -x "$python" ] || python=python3
exec "$python" "$root/tools/balance/campaign_table.py" "$@"
