#!/usr/bin/env bash
# Checks every listed sound: the MP3 decodes at 44.1 kHz, lasts as long as its use
# needs, is normalised and not silent; the WAV behind it starts and ends without a
# click (the music instead joins its end to its start), and regenerates byte-identically.
# usage: check_sounds.sh SOUNDGEN LIST RESOURCES_DIR WAV_DIR
set -uo pipefail
if (($# != 4)); then
  echo "usage: $0 SOUNDGEN LIST RESOURCES_DIR WAV_DIR" >&2
  exit 2
fi
gen=$1 list=$2 res=$3 wavs=$4
for tool in sox soxi "$gen"; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool (see scripts/packages.d/sounds.txt)" >&2; exit 2; }
done
[[ -r $list ]] || { echo "cannot read $list" >&2; exit 2; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
effects=()
declare -A peaks rmss
bad() { echo "FAIL $name: $*"; fail=1; }
# stats FILE [EFFECTS...] -> "peak_dB rms_dB" of the mixed-down signal
stats() { local f=$1; shift; sox "$f" -n "$@" remix - stats 2>&1 | awk '/^Pk lev dB/{p=$NF} /^RMS lev dB/{r=$NF} END{print (p=="-inf"?-999:p), (r=="-inf"?-999:r)}'; }
lt() { awk -v a="$1" -v b="$2" 'BEGIN{exit !(a < b)}'; }

while IFS='|' read -r name lo hi; do
  name=$(echo "$name" | xargs) lo=$(echo "$lo" | xargs) hi=$(echo "$hi" | xargs)
  [[ -z $name || $name == \#* ]] && continue
  mp3="$res/$name" wav="$wavs/${name%.mp3}.wav"
  [[ -f $mp3 ]] || { bad "missing $mp3"; continue; }
  if ! sox "$mp3" -n 2>"$tmp/err"; then bad "does not decode: $(cat "$tmp/err")"; continue; fi
  [[ $(soxi -r "$mp3") == 44100 ]] || bad "sample rate $(soxi -r "$mp3")"
  len=$(soxi -D "$mp3")
  { lt "$len" "$lo" || lt "$hi" "$len"; } && bad "length $len s outside $lo..$hi s"
  read -r peak rms < <(stats "$mp3")
  if [[ $name == music_logo.mp3 ]]; then
    { lt "$peak" -3 || lt -0.1 "$peak"; } && bad "peak $peak dBFS, want about -1"
  else
    # Effects leave room for a second one on top: two peaks together stay below full scale.
    { lt "$peak" -18 || lt -5.5 "$peak"; } && bad "peak $peak dBFS, want about -6 or below"
    effects+=("$mp3")
    peaks[$name]=$peak rmss[$name]=$rms
  fi
  lt "$rms" -35 && bad "nearly silent (RMS $rms dBFS)"

  # Clicks are judged on the encoder's input, which has no encoder delay.
  if [[ $name == music_logo.mp3 ]]; then
    read -r head _ < <(stats "$wav" trim 0 0.0002)
    # A seamless loop rings across its end: both edges sound, and they meet.
    lt "$head" -35 && bad "loop starts silent: tails do not wrap round"
    jump=$(sox "$wav" -t dat - remix - | awk 'NR==3{f=$2} NR>2{l=$2} END{d=f-l; print (d<0?-d:d)}')
    lt 0.05 "$jump" && bad "loop seam jumps by $jump"
  else
    # Faded edges: the first and the last sample sit at zero.
    read -r head _ < <(stats "$wav" trim 0 1s)
    read -r tail _ < <(stats "$wav" reverse trim 0 1s)
    lt -60 "$head" && bad "starts with a click (first sample at $head dBFS)"
    lt -60 "$tail" && bad "ends abruptly (last sample at $tail dBFS)"
  fi

  "$gen" "$name" "$tmp/again.wav" && cmp -s "$wav" "$tmp/again.wav" || bad "regenerates differently"
done <"$list"

# A wrong word must not shout over a found one.
if [[ -n ${rmss[word_invalid.mp3]:-} && -n ${rmss[word_valid.mp3]:-} ]] &&
  lt "${rmss[word_valid.mp3]}" "${rmss[word_invalid.mp3]}"; then
  name=word_invalid.mp3 bad "RMS ${rmss[word_invalid.mp3]} dBFS is louder than word_valid's ${rmss[word_valid.mp3]}"
fi

# Any two effects at their loudest moments add up below full scale, so a pair sounds clean
# without the game's limiter having to act; and the case that once clipped (a wrong word
# right after a repeated one), summed plainly, has no sample at full scale. Bigger bursts
# (ten coin sounds) lean on the limiter; the SDL audio tests check them through the mixer.
louder=$(for n in "${!peaks[@]}"; do echo "${peaks[$n]}"; done | sort -g | tail -n 2)
sum=$(echo "$louder" | awk '{s += 10^($1/20)} END{printf "%.4f", s}')
lt 0.999 "$sum" && name=effects bad "the two loudest peaks add up to $sum of full scale"
if [[ -f $res/word_already.mp3 && -f $res/word_invalid.mp3 ]]; then
  for delay in 0 0.05 0.1 0.2; do
    sox "$res/word_invalid.mp3" "$tmp/late.wav" pad "$delay" 2>/dev/null
    mixed=$(sox -m -v 1 "$res/word_already.mp3" -v 1 "$tmp/late.wav" -n stats 2>&1)
    pk=$(echo "$mixed" | awk '/^Pk lev dB/{print $NF}')
    { echo "$mixed" | grep -qi clip || lt -0.05 "$pk"; } &&
      name=mix bad "word_already + word_invalid after ${delay} s clips (peak $pk dBFS)"
  done
fi

# Bad input is refused loudly, never half-written.
if "$gen" no_such.mp3 "$tmp/x.wav" 2>/dev/null || [[ -e $tmp/x.wav ]]; then
  name=soundgen bad "accepts an unknown name"
fi
exit $fail
