# Sourced by every fake tool: notes how it was started, for the test to check.
if [ -n "$FAKE_MO_RECORD" ]; then
    echo "$$" >> "$FAKE_MO_RECORD/pids"
    echo "$*" >> "$FAKE_MO_RECORD/args"
    printf '%s\n' "$PATH" > "$FAKE_MO_RECORD/path"
    readlink /proc/self/fd/0 > "$FAKE_MO_RECORD/stdin" 2>/dev/null
fi
# What the test asked for, in order: standard output, error output.
[ -n "$FAKE_MO_STDOUT" ] && cat "$FAKE_MO_STDOUT"
[ -n "$FAKE_MO_STDERR" ] && cat "$FAKE_MO_STDERR" >&2
true
