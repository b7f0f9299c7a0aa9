#!/usr/bin/env bash
# kormelin-data: text to data files and back, and its refusals.
source "$(dirname "$0")/lib/harness.bash"
cd "$WORK"
tool="$KORMELIN_BUILD/tools/kormelin-data"

"$tool" station "$KORMELIN_SOURCE/data/station.txt" qthfile || fail "station"
expect_eq "qth size" "$(stat -c %s qthfile)" 110
expect_eq "qth call" "$("$tool" show qth qthfile | sed -n 1p)" "call = G0KRM"
expect_eq "qth groups" "$("$tool" show qth qthfile | grep -c '^satGroup = A$')" 1

"$tool" cities "$KORMELIN_SOURCE/data/cities.csv" cityfile || fail "cities"
expect_eq "city size" "$(stat -c %s cityfile)" 4800
expect_eq "city round trip" "$("$tool" show cities cityfile | sed -n 2p)" "London,51.5074,0.1278,11,A"

"$tool" satellites "$KORMELIN_SOURCE/data/satellites.tle" "$KORMELIN_SOURCE/data/satellite_groups.csv" kepfile || fail "satellites"
expect_eq "kep size" "$(stat -c %s kepfile)" 44400
expect_eq "sat count" "$("$tool" show sats kepfile | wc -l | tr -d ' ')" 26
"$tool" show sats kepfile | head -1 | grep -q "ISS (ZARYA).*groups AW" || fail "ISS groups"

# The group list may give the transponder: mode string and frequency text,
# in any order after the name; a name with a comma still reads; unknown or
# doubled columns are refused and write nothing.
printf 'name,frequency,groups,mode\nJAS-2 (FO-29),B435.8500/-145.9500,T,000B\nSAUDISAT 1C (SO,,X,\n' >modes.csv
"$tool" satellites "$KORMELIN_SOURCE/data/satellites.tle" modes.csv modekep 2>/dev/null || fail "satellites with modes"
/usr/bin/python3 - modekep >modes.out <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
for i in range(0, len(data), 222):
    r = data[i:i + 222]
    name = r[0:16].split(b"\0")[0].decode()
    if name.startswith(("JAS-2", "SAUDISAT")):
        z = lambda a, b: r[a:b].split(b"\0")[0].decode()
        print(name, z(120, 160), z(160, 210), int.from_bytes(r[212:214], "little"), z(214, 222), sep="|")
PY
expect_eq "mode and frequency columns" "$(cat modes.out)" "$(printf 'JAS-2 (FO-29)|000B|B435.8500/-145.9500|0|T\nSAUDISAT 1C (SO|||0|X')"
for header in "name,groups,frobnicate" "name,groups,mode,mode" "groups,name"; do
  printf '%s\n' "$header" >badcols.csv
  "$tool" satellites "$KORMELIN_SOURCE/data/satellites.tle" badcols.csv badcolkep 2>err && fail "header $header accepted"
  grep -q "badcols.csv: " err || fail "header $header: $(cat err)"
  [ ! -e badcolkep ] || fail "header $header wrote a file"
done

# Bad input is refused with a message and leaves no file behind.
printf 'latitude = north\n' > bad.txt
"$tool" station bad.txt badqth 2>err && fail "bad latitude accepted"
grep -q "latitude needs a number" err || fail "bad latitude message"
[ ! -e badqth ] || fail "bad station wrote a file"
# A number is decimal and finite: no hexadecimal, infinity or comma.
for value in 0x1p4 inf 51,48 '0x20'; do
  printf 'latitude = %s\n' "$value" > badnum.txt
  "$tool" station badnum.txt badqth 2>err && fail "latitude $value accepted"
  grep -q "latitude needs a number" err || fail "latitude $value message: $(cat err)"
  [ ! -e badqth ] || fail "latitude $value wrote a file"
done
printf 'call = X\nfrobnicate = 1\n' > bad2.txt
"$tool" station bad2.txt badqth 2>err && fail "unknown field accepted"
grep -q "unknown field frobnicate" err || fail "unknown field message"
"$tool" bogus 2>/dev/null; expect_eq "usage status" "$?" 2

# Sets the orbit model cannot use, and stations that are no place, are refused.
printf '%s\n' "NEG" \
  "1 99991U 98067A   18021.50000000  .00001000  00000-0  23000-4 0  9994" \
  "2 99991  51.6400 100.0000 0005000  90.0000 270.0000 -15.5000000    12" >neg.tle
head -3 "$KORMELIN_SOURCE/data/satellites.tle" >one.tle
cat neg.tle one.tle >negone.tle
printf 'name,groups\n' >groups.csv
"$tool" satellites negone.tle groups.csv negkep 2>err || fail "satellites with a refused set"
expect_eq "refused set message" "$(cat err)" "kormelin-data: negone.tle: set of catalog number 99991: error in Mean Motion, skipped"
expect_eq "refused set not stored" "$("$tool" show sats negkep | wc -l | tr -d ' ')" 1

# A file without one usable set is refused and changes neither the
# satellite file nor its companion: sets that are all refused, NUL bytes,
# text in UTF-16 or UTF-32 (named as such), and JSON or XML nested 100,000
# levels deep (which overflowed the stack).
/usr/bin/python3 - "$KORMELIN_SOURCE/data/satellites.tle" <<'PY'
import sys
text = open(sys.argv[1]).read()
for name, codec in (("utf16.tle", "utf-16"), ("utf16le.tle", "utf-16-le"), ("utf16be.tle", "utf-16-be"),
                    ("utf32.tle", "utf-32"), ("utf32be.tle", "utf-32-be")):
    open(name, "wb").write(text.encode(codec))
open("nul.tle", "wb").write(bytes(4096))
deep = 100000
open("deep.json", "w").write("[" * deep + "]" * deep)
open("deep_value.json", "w").write('[{"NORAD_CAT_ID":' + "[" * deep + "]" * deep + "}]")
open("deep.xml", "w").write("<omm>" * deep + "</omm>" * deep)
PY
cp kepfile before.kep; cp kepfile.omm.csv before.omm
while IFS='|' read -r input says; do
  "$tool" satellites "$input" groups.csv kepfile >out 2>err
  expect_eq "$input: status" "$?" 1
  grep -qF "$input: $says" err || fail "$input: no [$says] in: $(cat err)"
  grep -qF "kepfile is unchanged" err || fail "$input: does not say kepfile is unchanged: $(cat err)"
  grep -q "not a valid two-line set" err && fail "$input: called a bad two-line set: $(cat err)"
  cmp -s kepfile before.kep || fail "$input: kepfile changed"
  cmp -s kepfile.omm.csv before.omm || fail "$input: the companion changed"
done <<'CASES'
neg.tle|holds no usable element sets
nul.tle|holds binary data (NUL bytes)
utf16.tle|holds UTF-16 text (little-endian)
utf16le.tle|holds UTF-16 text (little-endian)
utf16be.tle|holds UTF-16 text (big-endian)
utf32.tle|holds UTF-32 text (little-endian)
utf32be.tle|holds UTF-32 text (big-endian)
deep.json|OMM JSON: nested more than 32 levels deep
deep_value.json|OMM JSON: nested more than 32 levels deep
deep.xml|OMM XML: nested more than 32 levels deep
CASES
for field in "latitude = nan" "longitude = inf" "height = 1e9" "latitude = 91"; do
  printf 'call = X\n%s\n' "$field" >hostile.txt
  "$tool" station hostile.txt hostileqth 2>err && fail "station with $field accepted"
  [ -e hostileqth ] && fail "station with $field wrote a file"
done

finish
