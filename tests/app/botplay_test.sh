#!/usr/bin/env bash
# scripts/botplay against a stand-in brawler whose bot lines depend on the seed: the table it
# prints and the exit status for finished, died, stuck, crashed runs and bad arguments.
set -u
cd "$(dirname "$0")/../.."
fake=$(mktemp -d /tmp/botplay-test-XXXXXX)
trap 'rm -rf "$fake"' EXIT
cat >"$fake/brawler" <<'FAKE'
#!/usr/bin/env bash
seed=1
while [ $# -gt 0 ]; do [ "$1" = --seed ] && seed=$2; shift; done
case $seed in
  1) echo "bot-level StreetFight 0 finished 80.50 20/30 complete"
     echo "bot-level StreetFight 1 finished 99.25 7/30 complete" ;;
  2) echo "bot-level StreetFight 0 finished 80.50 20/30 complete"
     echo "bot-level StreetFight 1 stopped 41.00 0/30 died"; exit 1 ;;
  3) echo "bot-level StreetFight 0 stopped 75.00 12/30 no progress for 60 s: at x 11.1 z 0.0, IDLE, 1 enemies on screen, no arrow"; exit 1 ;;
  4) echo "Segmentation fault" >&2; exit 139 ;;
esac
FAKE
chmod +x "$fake/brawler"
fails=0
check() {  # check NAME EXPECTED_STATUS PATTERN -- ARGS...
  local name=$1 want=$2 pattern=$3; shift 4
  local out status
  out=$(BRAWLER="$fake/brawler" scripts/botplay "$@" 2>&1); status=$?
  if [ "$status" != "$want" ] || ! grep -qE -- "$pattern" <<<"$out"; then
    echo "FAILED $name: status $status (want $want), pattern '$pattern' in:"; echo "$out"; fails=1
  fi
}
check finished   0 '^  1 +finished +99.25 s +7/30 +complete$' -- StreetFight 0-1 --seeds 1
check died       1 '^  1 +stopped +41.00 s +0/30 +died$'      -- StreetFight 0-1 --seeds 2
check deaths-ok  0 'no level stuck; the bot died 1'           -- StreetFight 0-1 --seeds 1,2 --deaths-allowed
check stuck      1 '^  0 +stopped .* no progress for 60 s'     -- StreetFight 0-1 --seeds 3 --deaths-allowed
check unplayed   1 '^  1 +- .* not played$'                    -- StreetFight 0-1 --seeds 3
check crashed    1 'not played \(brawler exited 139: Segmentation fault\)' -- StreetFight 0-1 --seeds 4
check two-runs   1 'seed 2, dt 1/30'                           -- StreetFight 0-1 --seeds 1,2 --dt 1/60,1/30
check bad-levels 2 'LEVELS must be A or A-B'                   -- StreetFight zero
check backwards  2 'runs backwards'                            -- StreetFight 3-1
check bad-dt     2 'bad frame time 0'                          -- StreetFight 0 --dt 0
[ "$fails" = 0 ] && echo "botplay table: all cases hold"
exit "$fails"
