# Backtraces of the programs an end-to-end script runs, when one crashes. Sourced by every script
# here (game.bash sources it for the game's scripts): from then on the programs the script starts
# may dump core, and crash_report, given the exit status of a program it has waited for, prints
# the stack of every thread from the core a crash left (gdb in batch mode), so that a crash seen
# once is caught with its stack. ended and wait_for_exit wait for such a program.
#
# The kernel writes the core into the crashed process's working directory (core pattern "core";
# "core.<pid>" where it adds the process id); the game and the tools make their executable's
# folder theirs, so that is where crash_report looks first.

ulimit -c unlimited 2>/dev/null || true
# Cores written before the script started are not its own.
CRASH_SINCE=$(date +%s)
# Set once a program of this script has crashed.
CRASHED=""

# Whether an exit status is a death by SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV or SIGSYS
# (not SIGKILL or SIGTERM, which the scripts send themselves).
is_crash() {
    case $1 in
    132 | 133 | 134 | 135 | 136 | 139 | 159) return 0 ;;
    *) return 1 ;;
    esac
}

# crash_report STATUS PID EXECUTABLE [FOLDER...]: when the status is a crash, says so on stderr and
# prints the backtraces from the process's core, found in its executable's folder, one of the
# folders given or the script's working directory, then removes the core. Returns 1 for a crash,
# 0 otherwise.
crash_report() {
    local status=$1 pid=$2 exe=$3 core="" dir file
    shift 3
    is_crash "$status" || return 0
    CRASHED=yes
    echo "CRASH: $exe (process $pid) died of SIG$(kill -l $((status - 128)))" >&2
    for dir in "$(dirname "$exe")" "$@" "$PWD"; do
        for file in "$dir/core.$pid" "$dir/core"; do
            if [ -f "$file" ] && [ "$(stat -c %Y "$file")" -ge "$CRASH_SINCE" ]; then
                core=$file
                break 2
            fi
        done
    done
    if [ -z "$core" ]; then
        echo "no core file found (core pattern \"$(cat /proc/sys/kernel/core_pattern 2>/dev/null)\", core size limit $(ulimit -c))" >&2
    elif ! command -v gdb >/dev/null; then
        echo "no gdb to read $core" >&2
    else
        gdb -batch -nx -q -ex "bt" -ex "info threads" -ex "thread apply all bt" "$exe" "$core" </dev/null >&2 2>&1
        rm -f "$core"
    fi
    return 1
}

# stack_report PID EXECUTABLE: prints the stack of every thread of a program that still runs when
# it should have answered (gdb attaches in batch mode), so that a hang is caught with its stack too.
stack_report() {
    command -v gdb >/dev/null || return 0
    echo "STUCK: $2 (process $1) still runs; its threads:" >&2
    gdb -batch -nx -q -p "$1" -ex "thread apply all bt" "$2" </dev/null >&2 2>&1
}

# Whether a process has ended: one that has stays a zombie until waited for.
ended() {
    local state
    state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 0
    [ -z "$state" ] || [ "$state" = Z ]
}

# wait_for_exit PID TENTHS PROGRAM: waits for the process to end and sets CODE to its exit code,
# 124 while it still runs after the tenths of a second given; a crash of the program is reported.
wait_for_exit() {
    local pid=$1 program=$3
    CODE=124
    for _ in $(seq "$2"); do
        if ended "$pid"; then
            wait "$pid"
            CODE=$?
            crash_report "$CODE" "$pid" "$program"
            return
        fi
        sleep 0.1
    done
}
