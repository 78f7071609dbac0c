// kestrode: Hanako version 1 drawings (.DRH) to tpic, TikZ and SVG.

/** What one run of the program gave. */
export interface ConvertResult {
    /** The exit status: 0 after a complete conversion, 1 after a failure. */
    status: number;
    /** The bytes of standard output: the converted drawing. */
    stdout: Uint8Array;
    /** The bytes of standard error: the messages. */
    stderr: Uint8Array;
    /**
     * Every file the run wrote (images; with --output-dir the whole directory),
     * by its path relative to the drawing's directory, or absolute when outside it.
     */
    files: Record<string, Uint8Array>;
}

export interface ConvertOptions {
    /** The drawing's file name, default "DRAWING.DRH". */
    name?: string;
    /** Command-line options, e.g. ["--format=svg", "--color"]. */
    args?: string[];
    /** LANG / LC_ALL / LC_CTYPE; default: a UTF-8 locale ({ LANG: "C.UTF-8" }). */
    env?: Record<string, string>;
}

/**
 * Converts one drawing as the command line `kestrode ARGS NAME` would, in
 * memory. Never rejects: a failure is a status and a message. All calls are
 * async because the module loads lazily once; later calls reuse it.
 */
export function convert(bytes: Uint8Array, options?: ConvertOptions): Promise<ConvertResult>;

export interface ArchiveEntry {
    name: string;
    bytes: Uint8Array;
}

export interface ArchiveResult extends ConvertResult {
    name: string;
}

export interface ConvertArchiveOptions {
    args?: string[];
    env?: Record<string, string>;
    /** Called after each drawing, with the count done, the count of all, and its result. */
    onProgress?: (done: number, total: number, result: ArchiveResult) => void;
}

/** Converts each entry as convert() does, one after another, in order. */
export function convertArchive(entries: ArchiveEntry[], options?: ConvertArchiveOptions): Promise<ArchiveResult[]>;
