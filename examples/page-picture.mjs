// Takes the README's picture of the web page: the example and a small
// archive converted, in headless Chromium, into examples/page.png.
//   node examples/page-picture.mjs        (after both builds, as for the tests)
import { fileURLToPath } from 'node:url';
import { join } from 'node:path';
import { FIXTURES, SITE, idle, launch, open, remove, run, serve, tempDir } from '../tests/web/harness.mjs';

const out = fileURLToPath(new URL('./page.png', import.meta.url));
const work = await tempDir('kestrode-picture-');
const fixtures = join(work, 'archive');
run(FIXTURES, ['archive', fixtures]);
const server = await serve(SITE);
const browser = await launch();
try {
  const { page } = await open(browser, server.url);
  await page.setViewport({ width: 1100, height: 1080 });
  await page.click('#example');
  await idle(page);
  await (await page.$('#folder')).uploadFile(fixtures);
  await idle(page);
  await page.$eval('details.options', (d) => { d.open = false; });
  await page.screenshot({ path: out });
} finally {
  await browser.close();
  await server.close();
  await remove(work);
}
