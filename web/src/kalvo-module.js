// A library module instantiated in WebAssembly, with the few helpers every
// caller needs: text in and out of the module's memory, and the module's
// files, which live in its memory (the page's data and the files a user
// drops are put there; nothing leaves the page).

const encoder = new TextEncoder();
const decoder = new TextDecoder();

export class KalvoModule {
  // `host` is { imports, initialize(instance) }: createWasiHost() in the
  // page, node's WASI in the tests.
  static async instantiate(bytes, host) {
    const { instance } = await WebAssembly.instantiate(bytes, host.imports);
    host.initialize(instance);
    return new KalvoModule(instance);
  }

  constructor(instance) {
    this.exports = instance.exports;
  }

  get memory() {
    return this.exports.memory;
  }

  // Copies `bytes` into room allocated by the module, calls `body(address,
  // length)` and releases the room again, whatever `body` does.
  withBytes(bytes, body) {
    const address = this.exports.malloc(Math.max(bytes.length, 1));
    if (address === 0) throw new Error("the module has no room for the input");
    try {
      new Uint8Array(this.memory.buffer, address, bytes.length).set(bytes);
      return body(address, bytes.length);
    } finally {
      this.exports.free(address);
    }
  }

  // The same with UTF-8 text, zero-terminated for the module's C side.
  withText(text, body) {
    const bytes = encoder.encode(text);
    const terminated = new Uint8Array(bytes.length + 1);
    terminated.set(bytes);
    return this.withBytes(terminated, (address) => body(address, bytes.length));
  }

  // Zero-terminated UTF-8 text at `address`.
  textAt(address) {
    if (address === 0) return null;
    const bytes = new Uint8Array(this.memory.buffer, address);
    const end = bytes.indexOf(0);
    return decoder.decode(bytes.subarray(0, end < 0 ? bytes.length : end));
  }

  // `length` bytes of UTF-8 text at `address`.
  textOf(address, length) {
    return decoder.decode(new Uint8Array(this.memory.buffer, address, length));
  }

  // Puts a file into the module's memory under `name` ('/' separators),
  // replacing one of that name.  `contents` is a Uint8Array or text.
  putFile(name, contents) {
    const bytes = typeof contents === "string" ? encoder.encode(contents) : contents;
    const stored = this.withText(name, (nameAddress, nameLength) =>
      this.withBytes(bytes, (address, length) =>
        this.exports.kalvo_file_put(nameAddress, nameLength, address, length)));
    if (stored !== 1) throw new Error(`cannot store the file ${name}`);
  }

  // True when a file of that name was there.
  removeFile(name) {
    return this.withText(name, (address, length) => this.exports.kalvo_file_remove(address, length)) === 1;
  }
}
