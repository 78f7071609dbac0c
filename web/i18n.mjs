// The page's words, Japanese first. Elements name theirs with data-t (text),
// data-t-label (aria-label) and data-t-placeholder.

const WORDS = {
  ja: {
    title: 'kestrode — 花子 Ver1 図形の変換',
    lang: 'English',
    about1: '.DRH は日本語の作図ソフト「花子」の第 1 版が保存した図形ファイルです。このページはそれを読み、今の文書やブラウザで使える形に変換します。',
    about2: '変換はこのブラウザの中だけで行われ、ファイルはどこにも送られません。',
    aboutSvg: 'SVG: ブラウザや Inkscape・LibreOffice などの作図ソフトで開けます。',
    aboutTikz: 'TikZ: LaTeX の文書に \\input して組版します (全ての LaTeX エンジンで)。',
    aboutTpic: 'tpic: dviout などの tpic 対応 DVI ドライバで印刷する TeX ソースです。',
    drop: 'ここに .DRH ファイルかフォルダをドロップ',
    pickFiles: 'ファイルを選ぶ',
    pickFolder: 'フォルダを選ぶ',
    example: '見本の図形',
    options: 'オプション',
    format: '出力形式',
    color: '色を付ける (--color)',
    plainText: 'TeX の特殊文字をそのまま印字 (--plain-text)',
    encoding: 'TikZ の文字コード (--encoding)',
    standalone: '単独の文書にする (--standalone)',
    shiftX: 'X 方向のシフト (-x, milli-inch)',
    shiftY: 'Y 方向のシフト (-y, milli-inch)',
    scale: '拡大率 (-z, 1/1000)',
    optA: '文字列を書かない (-a)',
    optC: 'コメント付加 (-c)',
    optF: '塗りつぶしを行わない (-f)',
    optM: 'LaTeX で拡大縮小できる形 (-m)',
    optT: 'dviout 独自の機能を使わない (-t)',
    command: '同じ変換をするコマンド',
    filter: '絞り込み',
    filterHint: '名前・見出し・メッセージで絞り込み',
    zipAll: '全てを zip で保存',
    printAll: '全てを印刷',
    clear: '全て消す',
    progress: (done, total, failed) => `変換 ${done} / ${total}` + (failed ? `、失敗 ${failed}` : ''),
    shown: (shown, total) => `${total} 図形中 ${shown} 図形を表示`,
    elements: (n) => `要素数 ${n}`,
    failed: '変換出来ませんでした',
    damaged: '壊れています',
    tooBig: (mb) => `${mb} MB を超えるファイルは変換しません`,
    unreadable: 'ファイルを読めませんでした',
    close: '閉じる',
    prev: '前へ',
    next: '次へ',
    zoomIn: '拡大',
    zoomOut: '縮小',
    fit: '全体を表示',
    download: '保存',
    sideFiles: '付属ファイル',
    png: 'PNG で保存',
    dpi: '解像度 (dpi)',
    print: '印刷',
    summary: '図形情報',
    messages: 'メッセージ',
    noMessages: 'メッセージはありません',
    viewerHelp: '← → 前後の図形、+ − 拡大縮小、0 全体、Shift+矢印 移動、Esc 閉じる',
    empty: 'まだ図形がありません',
  },
  en: {
    title: 'kestrode — converting Hanako version 1 drawings',
    lang: '日本語',
    about1: 'A .DRH file is a drawing saved by version 1 of the Japanese drawing program Hanako. This page reads it and converts it into forms that today\'s documents and browsers take.',
    about2: 'Everything happens inside this browser: no file is sent anywhere.',
    aboutSvg: 'SVG: opens in browsers and in editors such as Inkscape and LibreOffice.',
    aboutTikz: 'TikZ: \\input into a LaTeX document (every LaTeX engine).',
    aboutTpic: 'tpic: TeX source for DVI drivers that implement tpic, such as dviout.',
    drop: 'Drop .DRH files or folders here',
    pickFiles: 'Choose files',
    pickFolder: 'Choose a folder',
    example: 'Example drawing',
    options: 'Options',
    format: 'Output format',
    color: 'Colours (--color)',
    plainText: 'Print TeX\'s special characters as typed (--plain-text)',
    encoding: 'TikZ character set (--encoding)',
    standalone: 'Whole document (--standalone)',
    shiftX: 'Shift right (-x, milli-inches)',
    shiftY: 'Shift down (-y, milli-inches)',
    scale: 'Scale (-z, thousandths)',
    optA: 'Leave out texts (-a)',
    optC: 'Add comments (-c)',
    optF: 'Leave out fills (-f)',
    optM: 'Scalable in LaTeX (-m)',
    optT: 'No dviout extensions (-t)',
    command: 'The same conversion on the command line',
    filter: 'Filter',
    filterHint: 'Filter by name, title or message',
    zipAll: 'Save all as zip',
    printAll: 'Print all',
    clear: 'Clear all',
    progress: (done, total, failed) => `Converted ${done} / ${total}` + (failed ? `, ${failed} failed` : ''),
    shown: (shown, total) => `Showing ${shown} of ${total} drawings`,
    elements: (n) => `${n} elements`,
    failed: 'Could not be converted',
    damaged: 'Damaged',
    tooBig: (mb) => `Files over ${mb} MB are not converted`,
    unreadable: 'The file could not be read',
    close: 'Close',
    prev: 'Previous',
    next: 'Next',
    zoomIn: 'Zoom in',
    zoomOut: 'Zoom out',
    fit: 'Fit',
    download: 'Save',
    sideFiles: 'Side files',
    png: 'Save as PNG',
    dpi: 'Resolution (dpi)',
    print: 'Print',
    summary: 'Summary',
    messages: 'Messages',
    noMessages: 'No messages',
    viewerHelp: '← → previous/next, + − zoom, 0 fit, Shift+arrows pan, Esc close',
    empty: 'No drawings yet',
  },
};

let current = 'ja';

export function language() {
  return current;
}

export function t(key, ...args) {
  const w = WORDS[current][key] ?? WORDS.ja[key] ?? key;
  return typeof w === 'function' ? w(...args) : w;
}

export function setLanguage(lang, root = document) {
  current = lang in WORDS ? lang : 'ja';
  root.documentElement.lang = current;
  root.title = t('title');
  for (const el of root.querySelectorAll('[data-t]')) el.textContent = t(el.dataset.t);
  for (const el of root.querySelectorAll('[data-t-label]')) el.setAttribute('aria-label', t(el.dataset.tLabel));
  for (const el of root.querySelectorAll('[data-t-title]')) el.title = t(el.dataset.tTitle);
  for (const el of root.querySelectorAll('[data-t-placeholder]')) el.placeholder = t(el.dataset.tPlaceholder);
}
