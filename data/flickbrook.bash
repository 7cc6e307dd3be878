# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for flickbrook: its options as its own --help lists them, the values of the
# options that take a word from a list, and folders and .jpg pictures for the rest.

_flickbrook() {
    local cur prev words cword
    _init_completion || return

    case $prev in
        --compressor)
            COMPREPLY=($(compgen -W 'full mjpeg mpeg4 h264 ffv1 huffyuv' -- "$cur"))
            return
            ;;
        --size)
            COMPREPLY=($(compgen -W '3840x2160 2560x1440 1920x1080 1280x720' -- "$cur"))
            return
            ;;
        --order)
            COMPREPLY=($(compgen -W 'name time' -- "$cur"))
            return
            ;;
        --make-movie)
            _filedir '@(avi|mp4)'
            return
            ;;
        --flicker-report)
            _filedir csv
            return
            ;;
        --fps | --quality | --every | --range | --keyframe-every | --data-rate)
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '$(_parse_help "$1" | sort -u)' -- "$cur"))
        return
    fi
    _filedir '@([jJ][pP][gG])'
} &&
    complete -F _flickbrook flickbrook
