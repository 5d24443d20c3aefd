// CPU seconds of a browser's processes, from /proc: all of them (the browser
// and what it started), those that render tabs, with their workers
// (chromium's renderers, firefox's content processes), and chromium's GPU
// process, which composites what they draw.
import fs from 'node:fs';

export function cpuSeconds(browserPid) {
  const tick = 100;
  const processes = new Map();
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      processes.set(Number(pid), {
        parent: Number(fields[1]), seconds: (Number(fields[11]) + Number(fields[12])) / tick,
        // chromium rewrites its children's command lines as one string
        line: fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0').join(' ').trim(),
      });
    } catch {
      continue;
    }
  }
  const ours = new Set([browserPid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, { parent }] of processes) {
      if (!ours.has(pid) && ours.has(parent)) grew = ours.add(pid) !== null;
    }
  }
  let all = 0, renderer = 0, gpu = 0;
  for (const pid of ours) {
    const { seconds, line } = processes.get(pid) || { seconds: 0, line: '' };
    all += seconds;
    if (line.includes('--type=renderer') || line.endsWith(' tab')) renderer += seconds;
    if (line.includes('--type=gpu-process')) gpu += seconds;
  }
  return { all, renderer, gpu };
}
