#!/usr/bin/env bash
# Command-line checks of the package tool: every command, and the exit status and message of
# each failure. Usage: test-vantrel-pack.sh PATH-TO-vantrel-pack
set -u
tool=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0

# expect STATUS STDERR-PATTERN command...
expect() {
  local want=$1 pattern=$2
  shift 2
  "$@" >out.txt 2>err.txt
  local got=$?
  local ok=1
  if [ -z "$pattern" ]; then [ -s err.txt ] && ok=0; else grep -q -- "$pattern" err.txt || ok=0; fi
  if [ "$got" != "$want" ] || [ "$ok" = 0 ]; then
    echo "FAIL: $* -> status $got (wanted $want), stderr: $(cat err.txt)"
    failures=$((failures + 1))
  fi
}

mkdir in
printf 'alpha\n' >in/a.txt
head -c 50000 /dev/zero | tr '\0' 'x' >in/big.txt
: >in/empty.txt

expect 0 '' "$tool" create p.tvx in/a.txt in/big.txt
expect 0 '' "$tool" list p.tvx
printf 'a.txt\t6\t6\t0\nbig.txt\t50000\t' >want.txt
head -c "$(wc -c <want.txt)" out.txt | cmp -s - want.txt || { echo "FAIL: listing $(cat out.txt)"; failures=$((failures + 1)); }
expect 0 '' "$tool" extract p.tvx BIG.TXT -o big.out
cmp -s big.out in/big.txt || { echo "FAIL: extract -o"; failures=$((failures + 1)); }
expect 0 '' "$tool" extract p.tvx a.txt
cmp -s out.txt in/a.txt || { echo "FAIL: extract to stdout"; failures=$((failures + 1)); }

printf 'beta\n' >in/a.txt
expect 0 '' "$tool" add p.tvx in/a.txt
expect 0 '' "$tool" extract p.tvx a.txt
cmp -s out.txt in/a.txt || { echo "FAIL: add replaces"; failures=$((failures + 1)); }
expect 0 '' "$tool" delete p.tvx big.txt
before=$(wc -c <p.tvx)
expect 0 '' "$tool" compact p.tvx
after=$(wc -c <p.tvx)
[ "$after" -lt "$before" ] || { echo "FAIL: compact kept $after of $before bytes"; failures=$((failures + 1)); }
expect 0 '' "$tool" list p.tvx
[ "$(cut -f1 out.txt)" = "a.txt" ] || { echo "FAIL: list after compact: $(cat out.txt)"; failures=$((failures + 1)); }
expect 0 '' "$tool" compact p.tvx

# Failures.
expect 1 'no such package' "$tool" list missing.tvx
expect 1 'no such package' "$tool" add missing.tvx in/a.txt
printf 'not a package at all' >bad.tvx
cp bad.tvx bad.copy
expect 1 'damaged package' "$tool" list bad.tvx
expect 1 'damaged' "$tool" add bad.tvx in/a.txt
expect 1 'damaged' "$tool" delete bad.tvx a.txt
expect 1 'damaged' "$tool" compact bad.tvx
cmp -s bad.tvx bad.copy || { echo "FAIL: a damaged package was changed"; failures=$((failures + 1)); }
expect 1 'no entry nothing.txt' "$tool" extract p.tvx nothing.txt
expect 1 'no entry nothing.txt' "$tool" delete p.tvx nothing.txt
expect 1 'empty' "$tool" add p.tvx in/empty.txt
expect 1 "can't read" "$tool" create q.tvx in/none.txt
[ ! -e q.tvx ] || { echo "FAIL: failed create left q.tvx"; failures=$((failures + 1)); }
expect 1 "can't write" "$tool" extract p.tvx a.txt -o no/such/folder/a.txt
expect 1 "can't" "$tool" create no/such/folder/p.tvx in/a.txt
expect 2 'usage' "$tool" list
expect 2 'usage' "$tool" frobnicate p.tvx
# A damaged entry: cut the package inside its data.
"$tool" create c.tvx in/big.txt
python3 - <<'PY'
data = bytearray(open("c.tvx", "rb").read())
data[25] = 0xFF  # the first item becomes a reference before the start
open("c.tvx", "wb").write(data)
PY
expect 1 'damaged' "$tool" extract c.tvx big.txt -o c.out

# Failing commands write nothing: a missing name, a missing input among good ones, nothing to
# compact; a zero-length file stays zero-length.
cp p.tvx p.copy
expect 1 'no entry' "$tool" delete p.tvx nothing.txt
expect 1 "can't read" "$tool" add p.tvx in/a.txt in/none.txt
expect 0 '' "$tool" compact p.tvx
cmp -s p.tvx p.copy || { echo "FAIL: a failing command changed the package"; failures=$((failures + 1)); }
: >zero.tvx
expect 1 'no entry' "$tool" delete zero.tvx nothing.txt
[ ! -s zero.tvx ] || { echo "FAIL: a failing delete wrote into a zero-length file"; failures=$((failures + 1)); }

# Names as another writer stored them: a line feed (listed escaped, no forged line), folder
# separators (extracted with -o and deleted by their exact name), and data that reaches into
# the directory (damage).
python3 - <<'PY'
import struct
key = 0x6B
def stored(name):
    return bytes(c if c < 0x80 - key else (c + key) & 0xFF for c in name)
entries = [(b"line\nfeed.txt", b"one"), (b"dir/x.txt", b"two"), (b"back\\y.txt", b"three")]
body, offsets = b"", []
for _, data in entries:
    offsets.append(20 + len(body))
    body += data
directory = b""
for (name, data), offset in zip(entries, offsets):
    directory += struct.pack("<8I", 0, len(name), offset, len(data), 0, 0, 0, 0) + stored(name)
dir_at = 20 + len(body)
open("names.tvx", "wb").write(struct.pack("<5I", 138, len(entries), dir_at, 0, 0) + body + directory)
# The same package with its last entry's data inside the directory.
bad = bytearray(open("names.tvx", "rb").read())
first = dir_at + 32 + len(entries[0][0])
second = first + 32 + len(entries[1][0])
struct.pack_into("<I", bad, second + 8, dir_at + 4)
open("overlap.tvx", "wb").write(bad)
PY
expect 0 '' "$tool" list names.tvx
[ "$(wc -l <out.txt)" = 3 ] || { echo "FAIL: listing with a line feed: $(cat out.txt)"; failures=$((failures + 1)); }
grep -q 'line\\x0Afeed.txt' out.txt || { echo "FAIL: control byte not escaped: $(cat out.txt)"; failures=$((failures + 1)); }
expect 0 '' "$tool" extract names.tvx dir/x.txt -o x.out
[ "$(cat x.out)" = two ] || { echo "FAIL: extract by a name with a slash"; failures=$((failures + 1)); }
expect 0 '' "$tool" extract names.tvx 'back\y.txt' -o y.out
[ "$(cat y.out)" = three ] || { echo "FAIL: extract by a name with a backslash"; failures=$((failures + 1)); }
expect 0 '' "$tool" delete names.tvx dir/x.txt
expect 1 'no entry' "$tool" extract names.tvx dir/x.txt -o x.out
expect 0 '' "$tool" extract names.tvx 'back\y.txt' -o y.out
expect 1 'damaged' "$tool" list overlap.tvx
expect 1 'damaged' "$tool" extract overlap.tvx 'back\y.txt' -o y.out
[ ! -e Debug.out ] || { echo "FAIL: the tool left a log file in its folder"; failures=$((failures + 1)); }

ls -A | grep -q '\.XXXXXX\|\.tvx\.' && { echo "FAIL: temporary files left: $(ls -A)"; failures=$((failures + 1)); }
[ "$failures" = 0 ] && echo "all package tool checks passed"
exit $((failures > 0))
