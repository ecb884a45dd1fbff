#!/usr/bin/env bash
# Runs the Windows build of laplace under Wine beside the Linux build and
# fails unless both give the same standard output, standard error and exit
# status, byte for byte, for every scripted session of tests/sessions and
# for the redirected cases at the edges: end of input, a Ctrl-Z line, a last
# line without LF at the record's edges, long lines, CR LF line ends, a pipe
# fed in pieces with pauses, a reader that goes away, a full device, an
# output handle that cannot be written, standard output closed (also on two
# thousand million layers), and pipes
# left non-blocking on either side with a writer or reader that pauses.
# Then laplace-view of both builds on a saved run: the same page, CSV, JSON
# and SVG.
#
# Input reaches the programs through a file and through a pipe. Whatever the
# way, the expected bytes are those of the Linux build reading the same
# input from a file: the output depends only on the bytes of the input. (The
# scripted sessions themselves are compared with the dialogue model's bytes
# by the Windows build's own tests.)
#
# Usage: tests/windows/check-under-wine.sh LINUX_LAPLACE WINDOWS_LAPLACE LINUX_VIEW WINDOWS_VIEW
#   Wine's prefix is $WINEPREFIX, else beside the Windows program
#   (../wineprefix); the outputs go to a temporary folder that is removed
#   unless a case fails.
set -euo pipefail
[ $# -eq 4 ] || { sed -n '2,21p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2; exit 2; }
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
linux=$(realpath "$1")
windows=$(realpath "$2")
linux_view=$(realpath "$3")
windows_view=$(realpath "$4")
for program in "$linux" "$linux_view"; do
  [ -x "$program" ] || { echo "not a program: $program" >&2; exit 2; }
done
for program in "$windows" "$windows_view"; do
  [ -f "$program" ] || { echo "not a program: $program" >&2; exit 2; }
done

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
export WINEDEBUG=-all
export WINEPREFIX
WINEPREFIX=${WINEPREFIX:-$(dirname "$(dirname "$windows")")/wineprefix}

work=$(mktemp -d)
# One Wine server for every run, started apart from our output (a server
# that a run starts would keep its standard handles open, and a pipeline
# reading them would wait for it); stopped at the end.
cleanup() { "$wineserver" -k 2>/dev/null || true; }
trap cleanup EXIT
"$wine" wineboot --init </dev/null >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; exit 1; }
"$wineserver" -w
"$wineserver" -p </dev/null >/dev/null 2>&1

# run_with METHOD PROGRAM... : runs a program on $input by METHOD, leaving
# standard output, standard error and the status in $out.{out,err,status}.
run_with() {
  local method=$1 status=0
  shift
  case "$method" in
    file) "$@" <"$input" >"$out.out" 2>"$out.err" || status=$? ;;
    pipe)
      cat "$input" | "$@" >"$out.out" 2>"$out.err" || status=$? ;;
    pieces)
      # Seven bytes at a time with a pause after each: every answer arrives
      # in several reads, and the program must wait for the rest of a line.
      local size i
      size=$(stat -c %s "$input")
      for ((i = 0; i < size; i += 7)); do
        dd if="$input" bs=1 skip=$i count=7 status=none
        sleep 0.05
      done | "$@" >"$out.out" 2>"$out.err" || status=$? ;;
    head)
      # The reader takes 100 bytes and goes; the program must end at once
      # (the bound only keeps a broken build from running for hours).
      local statuses
      set +e
      timeout 120 "$@" <"$input" 2>"$out.err" | head -c 100 >"$out.out"
      statuses=("${PIPESTATUS[@]}")
      set -e
      status=${statuses[0]} ;;
    full) "$@" <"$input" >/dev/full 2>"$out.err" || status=$?; : >"$out.out" ;;
    closed)
      timeout 120 "$@" <"$input" >&- 2>"$out.err" || status=$?; : >"$out.out" ;;
    nonblocking-in)
      # A line every 50 ms into a pipe whose reading end is non-blocking.
      while IFS= read -r line || [ -n "$line" ]; do
        printf '%s\n' "$line"
        sleep 0.05
      done <"$input" | nonblocking 0 "$@" >"$out.out" 2>"$out.err" || status=$? ;;
    nonblocking-out)
      # A non-blocking pipe read 4 KiB at a time with a pause after each.
      local statuses
      set +e
      nonblocking 1 "$@" <"$input" 2>"$out.err" |
        perl -e 'while (sysread(STDIN, $b, 4096)) { syswrite(STDOUT, $b); select(undef, undef, undef, 0.002) }' \
        >"$out.out"
      statuses=("${PIPESTATUS[@]}")
      set -e
      status=${statuses[0]} ;;
    readonly)
      : >"$work/readonly"
      "$@" <"$input" 1<"$work/readonly" 2>"$out.err" || status=$?; : >"$out.out" ;;
  esac
  echo "$status" >"$out.status"
}

# nonblocking FD COMMAND...: runs COMMAND with O_NONBLOCK set on descriptor
# FD (0 or 1), as another program can leave a shared pipe.
nonblocking() {
  local fd=$1
  shift
  perl -MFcntl -e 'my $fd = shift;
    open(my $h, ($fd ? ">&=" : "<&="), $fd) or die "descriptor $fd: $!";
    fcntl($h, F_SETFL, fcntl($h, F_GETFL, 0) | O_NONBLOCK) or die "fcntl: $!";
    exec @ARGV or die "exec: $!"' "$fd" "$@"
}

failed=0
cases=0
# check NAME INPUT METHOD [REFERENCE_METHOD]: the Windows build by METHOD
# against the Linux build by REFERENCE_METHOD (file unless given).
check() {
  local name=$1 method=$3 reference=${4:-file} part what
  input=$2
  out="$work/$name.$method.linux"
  run_with "$reference" "$linux"
  out="$work/$name.$method.windows"
  run_with "$method" "$wine" "$windows"
  cases=$((cases + 1))
  for part in out err status; do
    if ! cmp -s "$work/$name.$method.linux.$part" "$work/$name.$method.windows.$part"; then
      what="standard output"
      [ $part = err ] && what="standard error"
      [ $part = status ] && what="exit status"
      echo "FAIL: $name by $method: $what under Wine differs from Linux ($reference):" >&2
      diff <(tr -d '\r' <"$work/$name.$method.linux.$part" | head -c 2000) \
           <(tr -d '\r' <"$work/$name.$method.windows.$part" | head -c 2000) | head -8 >&2 || true
      failed=1
    fi
  done
}

for s in "$top"/tests/sessions/*.txt; do
  name=$(basename "$s" .txt)
  check "$name" "$s" file
  check "$name" "$s" pipe
done

cases_dir="$work/inputs"
mkdir -p "$cases_dir"
good="1 1\n0\n0\n0\n100\nY\nY\n3\n"

printf '' >"$cases_dir/empty"
printf '0.5 0.25\n1\n2\n' >"$cases_dir/ends-at-a-prompt"
printf "${good//\\n/\\r\\n}D\r\n" >"$cases_dir/crlf-line-ends"
printf '1 1\r\n0\r\n0\r\n0\r\n100\r\nY\x1a\r\nY\r\n3\r\nD\r\n' >"$cases_dir/ctrl-z-line"
printf '1 1\n0\n0\n0\n100\nY\nY\n\x1a\n\n3\nD\n' >"$cases_dir/ctrl-z-line-before-the-count"
printf 'abc 1\n' >"$cases_dir/not-a-number"
printf '0.1 0.3\n1\n2\n3\n4\nY\nY\n2000000000\n' >"$cases_dir/two-billion-layers"
printf '0.1 0.3\n0\n0\n0\n100\nY\nY\n1000\nD\n' >"$cases_dir/thousand-layers"
# A last line without LF of 131, 132, 133 and 264 bytes: the menu answer D
# after blanks.
for size in 131 132 133 264; do
  { printf "$good"; printf '%*s' $((size - 1)) ''; printf 'D'; } >"$cases_dir/last-line-of-$size-bytes"
done
# Lines longer than any read: 70000 blanks before an answer, and an answer
# across the 64 KiB of a pipe's buffer.
{ printf '1 1\n0\n0\n0\n'; printf '%*s' 70000 ''; printf '100\nY\nY\n3\nD\n'; } >"$cases_dir/long-line"
{ printf '1 1\n0\n0\n0\n'; head -c 65526 /dev/zero | tr '\0' '\n'; printf '100\nY\nY\n3\nD\n'; } \
  >"$cases_dir/answer-across-64-kib"

for input in "$cases_dir"/*; do
  name=$(basename "$input")
  case "$name" in
    two-billion-layers)
      check "$name" "$input" head head
      check "$name" "$input" closed closed ;;
    thousand-layers) check "$name" "$input" nonblocking-out ;;
    *)
      check "$name" "$input" file
      check "$name" "$input" pipe ;;
  esac
done
check crlf-line-ends "$cases_dir/crlf-line-ends" pieces
check ctrl-z-line "$cases_dir/ctrl-z-line" pieces
check last-line-of-132-bytes "$cases_dir/last-line-of-132-bytes" pieces
check tenth-by-three-tenths "$top/tests/sessions/tenth-by-three-tenths.txt" pieces
check disk-full "$top/tests/sessions/tenth-by-three-tenths.txt" full full
check output-not-writable "$top/tests/sessions/tenth-by-three-tenths.txt" readonly readonly
check output-closed "$top/tests/sessions/tenth-by-three-tenths.txt" closed closed
check tenth-by-three-tenths "$top/tests/sessions/tenth-by-three-tenths.txt" nonblocking-in

# Alike is not enough where both could be wrong the same way: an output
# that cannot be written ends both builds with its own error and status 1.
for name in output-not-writable.readonly output-closed.closed; do
  for build in linux windows; do
    cases=$((cases + 1))
    status=$(cat "$work/$name.$build.status")
    if [ "$status" != 1 ] || ! grep -q "run-time error F6423: WRITE(CON)" "$work/$name.$build.err"; then
      echo "FAIL: $name on $build: status $status and no report of error F6423" >&2
      failed=1
    fi
  done
done
check input-from-the-null-device /dev/null file

# laplace-view of both builds on a saved run, in every form, with the
# answers and without (the SVG's flow and the explanations are computed
# from them).
cp "$top/tests/sessions/menu-new-spacings-count-and-start-over.txt" "$work/answers.txt"
"$linux" <"$work/answers.txt" >"$work/run.txt"
forms=("" --csv --json --svg "--answers=answers.txt" "--json --answers=answers.txt"
       "--explanations --answers=answers.txt" "--svg --arrows --contours --answers=answers.txt"
       "--svg --pass=2 --arrows --answers=answers.txt" "--svg --pass=1 --layer=3 --contours --answers=answers.txt"
       "--svg --pass=1 --layer=1 --arrows --contours --answers=answers.txt")
for k in "${!forms[@]}"; do
  cases=$((cases + 1))
  # shellcheck disable=SC2086 # each form is its options, split at blanks
  (cd "$work" && "$linux_view" ${forms[$k]} run.txt "linux.$k" && "$wine" "$windows_view" ${forms[$k]} run.txt "windows.$k") ||
    { echo "FAIL: laplace-view ${forms[$k]:-(the page)} did not run" >&2; failed=1; continue; }
  if ! cmp -s "$work/linux.$k" "$work/windows.$k"; then
    echo "FAIL: laplace-view.exe ${forms[$k]:-(the page)} under Wine differs from the Linux build" >&2
    failed=1
  fi
done

if [ $failed != 0 ]; then
  echo "FAIL: the Windows build differs from the Linux build (outputs kept in $work)" >&2
  trap - EXIT
  cleanup
  exit 1
fi
rm -rf "$work"
echo "-- $cases runs under Wine: the same bytes and statuses as the Linux build"
