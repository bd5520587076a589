"""The issue's table of figures, each set against a bare baseline program in the
same run: start to tray icon (bare tray program), start to the first gesture
that opens the menu and button release to menu window (a plain hooked
TrackPopupMenu of as many items), private memory when idle. Timings only:
nothing here asserts a duration.

    python3 ratios.py [BUILD_DIR ...]     (a MinGW tree: win32 or win64)

Each tree's program folder and its own baselines and observer are used, so the
32-bit program is set against 32-bit baselines and the 64-bit twin against
64-bit ones. STAVLO_BENCH_TRIALS sets the program starts per figure (10).
"""

import os
import re
import statistics
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "e2e"))
import bench  # noqa: E402

TRIALS = int(os.environ.get("STAVLO_BENCH_TRIALS", "10"))
CLICKS = 10
SIZES = (20, 1000)
TARGET = r"C:\windows\system32\notepad.exe"
SETTINGS = {"View": {"WhatsNew": "No", "Logo": "No", "CheckLinks": "No"}, "Menu": {"Run": "Middle"}}


def data_folder_tool():
    path = os.environ.get("STAVLO_DATA_FOLDER")
    return Path(path) if path else bench.bench_dir() / "host" / "src" / "tools" / "stavlo-data-folder"


def observe(tree, *args, timeout=300):
    s = bench.session()
    observer = tree / "tests" / "bench" / "baselines" / "ratio_observer.exe"
    out = subprocess.run([s.wine, str(observer), *map(str, args)], env=s.env, capture_output=True,
                         timeout=timeout, stdin=subprocess.DEVNULL)
    figures = {}
    for line in out.stdout.decode(errors="replace").splitlines():
        parts = line.split()
        if len(parts) == 2:
            figures.setdefault(parts[0], []).append(float(parts[1]))
    return figures


def linux_pid(pattern):
    """The Wine process whose command line matches."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            cmd = Path("/proc", pid, "cmdline").read_bytes().decode(errors="replace")
        except OSError:
            continue
        # The observer's own command line names the program too.
        if re.search(pattern, cmd, re.I) and not re.search("ratio_observer", cmd, re.I):
            return pid
    return None


def linux_memory_kb(pattern):
    """Private (clean + dirty) and anonymous memory of the Wine process whose
    command line matches, from the kernel's own accounting."""
    pid = linux_pid(pattern)
    try:
        rollup = Path("/proc", pid, "smaps_rollup").read_text() if pid else None
    except OSError:
        rollup = None
    if rollup is None:
        return None
    kb = {k: int(v) for k, v in re.findall(r"^(\w+):\s+(\d+) kB", rollup, re.M)}
    return kb.get("Private_Clean", 0) + kb.get("Private_Dirty", 0), kb.get("Anonymous", 0)


def wait_settled(pattern, quiet_s=2.0, longest_s=90.0):
    """Until the process has used no processor time for quiet_s: idle, with
    the icons of a thousand links all in. Gives up after longest_s."""
    pid = linux_pid(pattern)
    if not pid:
        return
    def cpu():
        try:
            fields = Path("/proc", pid, "stat").read_text().rsplit(")", 1)[1].split()
            return int(fields[11]) + int(fields[12])  # utime + stime
        except (OSError, IndexError, ValueError):
            return None
    end = time.monotonic() + longest_s
    last, since = cpu(), time.monotonic()
    while time.monotonic() < end:
        time.sleep(0.5)
        now = cpu()
        if now is None:
            return
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet_s:
            return


def observe_menu(tree, exe, args, pattern):
    """One start of a program with its clicks; the memory is read once it has settled."""
    s = bench.session()
    observer = tree / "tests" / "bench" / "baselines" / "ratio_observer.exe"
    p = subprocess.Popen([s.wine, str(observer), "menu", str(CLICKS), str(exe), *map(str, args)],
                         env=s.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         stdin=subprocess.PIPE)
    figures = {}
    for line in p.stdout:
        text = line.decode(errors="replace")
        if text.startswith("# "):
            figures.setdefault("detail", []).append(text[2:].rstrip())
            continue
        parts = text.split()
        if len(parts) != 2:
            continue
        if parts[0] == "settle_pid":
            wait_settled(pattern)
            p.stdin.write(b"\n")
            p.stdin.flush()
        elif parts[0] == "idle_pid":
            mem = linux_memory_kb(pattern)
            if mem:
                figures.setdefault("linux_private_kb", []).append(mem[0])
                figures.setdefault("linux_anon_kb", []).append(mem[1])
        else:
            figures.setdefault(parts[0], []).append(float(parts[1]))
    p.wait(300)
    return figures


# Links the check can never settle: a drive no machine has and a share that
# does not answer; the check must neither wait for them nor remove them.
ABSENT_DRIVE = r"Q:\Программы\нет.exe"
SILENT_SHARE = r"\\10.255.255.1\share\tool.exe"


def program_folder(name, source, links, settings=SETTINGS, unreachable=0):
    folder = bench.ProgramFolder(name, source)
    lines = ["link Ссылка %04d | %s" % (i, TARGET) for i in range(links - 2 * unreachable)]
    lines += ["link Диск %04d | %s" % (i, ABSENT_DRIVE) for i in range(unreachable)]
    lines += ["link Сеть %04d | %s" % (i, SILENT_SHARE) for i in range(unreachable)]
    r = subprocess.run([str(data_folder_tool()), str(folder.path)],
                       input=("\n".join(lines) + "\n").encode("utf-8"), capture_output=True, timeout=120)
    if r.returncode:
        raise bench.BenchError(r.stderr.decode(errors="replace"))
    folder.write_ini(settings)
    return folder


def median(values):
    values = [v for v in values if v >= 0]
    return statistics.median(values) if values else float("nan")


def run(tree, source, label):
    baselines = tree / "tests" / "bench" / "baselines"
    rows = []
    tray_stavlo, tray_bare = [], []
    folder = program_folder("ratios-%s-tray" % label, source, 20)
    for _ in range(TRIALS):
        tray_bare += observe(tree, "tray", baselines / "bare_tray.exe").get("tray_ms", [])
        tray_stavlo += observe(tree, "tray", folder.path / "stavlo.exe").get("tray_ms", [])
    rows.append(("start → tray icon", median(tray_stavlo), median(tray_bare), "ms"))
    first, details = {}, {}
    for size in SIZES:
        folder = program_folder("ratios-%s-%d" % (label, size), source, size)
        own, bare = {}, {}
        for _ in range(TRIALS):
            for k, v in observe_menu(tree, folder.path / "stavlo.exe", [], re.escape(folder.path.parent.name)).items():
                own[k] = v if k == "detail" else own.get(k, []) + v
            for k, v in observe_menu(tree, baselines / "bare_menu.exe", [size], r"bare_menu\.exe").items():
                bare[k] = v if k == "detail" else bare.get(k, []) + v
        details[size] = (own.get("detail", []), bare.get("detail", []))
        first[size] = median(own.get("first_menu_ms", []))
        rows.append(("start → first gesture opens the menu, %d links" % size, first[size],
                     median(bare.get("first_menu_ms", [])), "ms"))
        rows.append(("button release → menu window, %d links" % size, median(own.get("menu_ms", [])),
                     median(bare.get("menu_ms", [])), "ms"))
        for key, what in (("private_kb", "private memory idle (system's count; 0: not given)"),
                          ("commit_private_kb", "committed private memory idle"),
                          ("commit_image_kb", "committed module images idle"),
                          ("linux_private_kb", "private memory idle (kernel: private pages)"),
                          ("linux_anon_kb", "anonymous memory idle (kernel)")):
            rows.append(("%s, %d links" % (what, size), median(own.get(key, [])) / 1024,
                         median(bare.get(key, [])) / 1024, "MB"))
    # The link check on: start to the first gesture that opens the menu must
    # not wait for it, with every target present and with 200 it cannot reach.
    checking = dict(SETTINGS, View=dict(SETTINGS["View"], CheckLinks="Yes"))
    for what, unreachable in (("all targets present", 0), ("100 on an absent drive, 100 on a silent share", 100)):
        folder = program_folder("ratios-%s-check-%d" % (label, unreachable), source, SIZES[-1], checking,
                                unreachable)
        own = []
        for _ in range(TRIALS):
            own += observe_menu(tree, folder.path / "stavlo.exe", [],
                                re.escape(folder.path.parent.name)).get("first_menu_ms", [])
        rows.append(("start → first gesture, %d links, check on, %s" % (SIZES[-1], what), median(own),
                     first.get(SIZES[0], float("nan")), "ms"))
    print("== %s: %d starts a figure, %d clicks a start, medians" % (label, TRIALS, CLICKS))
    print("(the check-on rows are set against the %d-link start with the check off)" % SIZES[0])
    print("%-58s %12s %12s %8s" % ("figure", "Stavlo", "baseline", "ratio"))
    for what, own, base, unit in rows:
        ratio = own / base if base and base == base and base > 0 else float("nan")
        print("%-58s %9.1f %-2s %9.1f %-2s %7.2f×" % (what, own, unit, base, unit, ratio))
    if SIZES[0] in first and SIZES[-1] in first:
        print("%-58s %42.2f×" % ("first gesture, %d links / %d links" % (SIZES[-1], SIZES[0]),
                                 first[SIZES[-1]] / first[SIZES[0]]))
    for size, (own, bare) in details.items():
        print("-- where the memory is, %d links (last start): Stavlo | baseline" % size)
        for line in own:
            print("   Stavlo   " + line)
        for line in bare:
            print("   baseline " + line)
    sys.stdout.flush()


def main(trees):
    try:
        for tree in trees:
            tree = Path(tree).resolve()
            if tree.name == "win32":
                source = HERE.parents[1] / "dist" / "stavlo"
            else:
                source = tree / "dist" / "stavlo"
            run(tree, source, tree.name)
    finally:
        bench.shutdown()


if __name__ == "__main__":
    main(sys.argv[1:] or [bench.wine_build_dir()])
