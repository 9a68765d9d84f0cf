# Measures spoken lines for tools/compare-voices. Argument: a text file naming one WAV file a line.
# Prints one TAB-separated line per file:
#   file, seconds of speech (first to last sound above -40 dB of the peak), median pitch (Hz), pitch
#   range (5th to 95th percentile, semitones), pitch spread (standard deviation, semitones), pitch step (mean change
#   between neighbouring voiced 10 ms frames, semitones: small is a smooth contour), spectral flux (mean
#   cepstral distance between neighbouring voiced frames, MFCC 1-12: small is a smooth spectrum), the
#   spectral centre of gravity (Hz) and the harmonics-to-noise ratio (dB, voiced frames).
form Measure voices
    sentence List
endform
files$ = readFile$(list$)
while length(files$) > 0
    nl = index(files$, newline$)
    if nl = 0
        nl = length(files$) + 1
    endif
    path$ = left$(files$, nl - 1)
    files$ = mid$(files$, nl + 1, 1000000)
    if path$ <> ""
        @measure: path$
    endif
endwhile

procedure measure: .path$
    sound = Read from file: .path$
    if do("Get number of channels") > 1
        mono = Convert to mono
        removeObject: sound
        sound = mono
    endif
    selectObject: sound
    intensity = To Intensity: 100, 0.01, "yes"
    .peak = Get maximum: 0, 0, "parabolic"
    .frames = Get number of frames
    .first = 0
    .last = 0
    for .i to .frames
        .v = Get value in frame: .i
        if .v <> undefined
            if .v > .peak - 40
                if .first = 0
                    .first = Get time from frame number: .i
                endif
                .last = Get time from frame number: .i
            endif
        endif
    endfor
    .speech = .last - .first

    selectObject: sound
    pitch = To Pitch: 0.01, 75, 600
    .lo = Get quantile: 0, 0, 0.05, "semitones re 100 Hz"
    .hi = Get quantile: 0, 0, 0.95, "semitones re 100 Hz"
    .sd = Get standard deviation: 0, 0, "semitones"
    .median = Get quantile: 0, 0, 0.5, "Hertz"
    .n = Get number of frames
    .steps = 0
    .stepSum = 0
    .prev = undefined
    for .i to .n
        .f = Get value in frame: .i, "semitones re 100 Hz"
        if .f <> undefined and .prev <> undefined
            .stepSum += abs(.f - .prev)
            .steps += 1
        endif
        .prev = .f
    endfor
    .step = if .steps > 0 then .stepSum / .steps else undefined fi

    selectObject: sound
    mfcc = To MFCC: 12, 0.025, 0.01, 100, 100, 0
    .m = Get number of frames
    .fluxSum = 0
    .fluxN = 0
    for .i from 2 to .m
        .t = Get time from frame number: .i
        selectObject: pitch
        .v1 = Get value at time: .t, "Hertz", "linear"
        .v0 = Get value at time: .t - 0.01, "Hertz", "linear"
        selectObject: mfcc
        if .v1 <> undefined and .v0 <> undefined
            .d = 0
            for .c to 12
                .a = Get value in frame: .i, .c
                .b = Get value in frame: .i - 1, .c
                .d += (.a - .b) ^ 2
            endfor
            .fluxSum += sqrt(.d)
            .fluxN += 1
        endif
    endfor
    .flux = if .fluxN > 0 then .fluxSum / .fluxN else undefined fi

    selectObject: sound
    spectrum = To Spectrum: "yes"
    .centroid = Get centre of gravity: 1
    selectObject: sound
    hnr = To Harmonicity (cc): 0.01, 75, 0.1, 1
    .hnr = Get mean: 0, 0

    appendInfoLine: .path$, tab$, fixed$(.speech, 3), tab$, fixed$(.median, 0), tab$, fixed$(.hi - .lo, 2), tab$, fixed$(.sd, 2), tab$,
    ... fixed$(.step, 3), tab$, fixed$(.flux, 2), tab$, fixed$(.centroid, 0), tab$, fixed$(.hnr, 1)
    removeObject: sound, intensity, pitch, mfcc, spectrum, hnr
endproc
