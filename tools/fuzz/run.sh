#!/bin/sh
# Fuzzes the text routines, the take reader, the settings reader, the word list
# decoders, the dataset's naming, manifests and Anki package, the clearing of
# what killed runs left behind, the speaker profile, the kept verdicts and
# marks, and the history's layout, with libFuzzer under AddressSanitizer and UBSan.
#   tools/fuzz/run.sh [SECONDS_PER_TARGET] [TARGET...]
# Needs clang++ and libFuzzer (Debian: clang, libclang-rt-14-dev); run by hand,
# never in CI. Builds into build-fuzz/, keeps each target's corpus in
# build-fuzz/corpus/<target>, and crashing inputs in build-fuzz/crashes/.
set -eu
cd "$(dirname "$0")/../.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=${*:-fuzz_text fuzz_takereader fuzz_ini fuzz_listfile fuzz_manifest fuzz_leftovers \
    fuzz_speaker fuzz_verdict fuzz_marks fuzz_history}
build=build-fuzz

if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DLEXIVO_FUZZ=ON >/dev/null
fi
# shellcheck disable=SC2086
nice cmake --build "$build" --target $targets -j2

seed() { # target file contents
    mkdir -p "$build/corpus/$1"
    printf '%b' "$3" > "$build/corpus/$1/$2"
}
seed fuzz_text ru 'Мама мыла раму. Папа\r\nчитал а\360\237\230\200а книгу!\nмама\t2\n'
seed fuzz_ini default '[Utilities]\r\nSOX=C:\\\\sox\\\\sox.exe\r\n[Format]\r\nBits=0x10\r\n; note\r\n'
seed fuzz_ini settings '[Format]\r\nBits=24\r\nFrequency=48000\r\n[Improvements]\r\nRemoveNoise=1\r\n[Save parameters]\r\nMP3_BitRate=192\r\n[Session]\r\nSkipRecorded=1\r\n'
seed fuzz_manifest words '{lang}-{word}.ogg\nмама\n=cmd()\n \n-\nМАМА\n[sound:x]\n'
seed fuzz_manifest piper '!{word}\nАлёна Щёкина\nМоя колода\nмама\nа|б\n[sound:x]\n'
seed fuzz_speaker profile 'name=Щёкина Алёна\nid=alena\nlanguage=ru\ngender=female\nage=30-49\nregion=Тула\nlicence=CC BY-SA 4.0\n'
seed fuzz_verdict stamped '\001quiet\nСлишком тихо\n'
seed fuzz_marks marks 'кот\tСлишком тихо\nпёс\tclipped\r\n\tno word\n'
seed fuzz_history layout 'кот\nf кот.wav RIFF\nd .lexivo.history/кот/20260101T000000000\nf .lexivo.history/кот/20260101T000000000/take.wav RIFF\nd .lexivo.history/кот/.20260102T000000000\nl .lexivo.history/кот/current\ni .lexivo.history/пёс кот.wav\n'
seed fuzz_leftovers word 'слово\001RIFF\000\000\000\000WAVEfmt \001\001\001.m.lexivo-999999999-0.mp3\tm.mp3\n'
seed fuzz_listfile utf8 '\357\273\277ДА\r\nНЕТ\rда\n'
seed fuzz_listfile utf16 '\377\376\024\004\020\004\r\000\n\000'
if command -v sox >/dev/null; then
    mkdir -p "$build/corpus/fuzz_takereader"
    sox -n -r 8000 -b 16 -c 1 "$build/corpus/fuzz_takereader/tone.wav" synth 0.01 sine 440
    sox -n -r 8000 -b 24 -c 2 "$build/corpus/fuzz_takereader/stereo.wav" synth 0.01 sine 300
fi

mkdir -p "$build/crashes" "$build/logs"
status=0
for target in $targets; do
    log="$build/logs/$target.log"
    if ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/tools/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/crashes/$target-" "$build/corpus/$target" >"$log" 2>&1; then
        verdict="no crash"
    else
        verdict="CRASH (see $log and $build/crashes/)"
        status=1
    fi
    runs=$(grep -o 'Done [0-9]* runs' "$log" | tail -1 | tr -dc 0-9)
    echo "$target: ${runs:-?} inputs in ${seconds} s, $verdict"
done
exit $status
