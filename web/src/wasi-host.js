// The system interface that the library's WebAssembly modules import, as
// the page provides it.  The modules keep their files in memory and read
// no clock, so this is small: no environment, standard output and error
// handed to a callback, and an exit that stops the call in progress.
// (The tests run the same modules under node's own WASI instead.)

const ERRNO_SUCCESS = 0;
const ERRNO_BADF = 8;
const ERRNO_SPIPE = 70;

export class WasiExit extends Error {
  constructor(code) {
    super(`the module exited with status ${code}`);
    this.code = code;
  }
}

// Returns { imports, initialize(instance) }: the import object to
// instantiate a module with, and the step that runs the module's static
// constructors once it is instantiated.
export function createWasiHost({ onOutput = () => {} } = {}) {
  let memory = null;
  const decoder = new TextDecoder();
  const view = () => new DataView(memory.buffer);

  const calls = {
    environ_sizes_get(countAddress, sizeAddress) {
      view().setUint32(countAddress, 0, true);
      view().setUint32(sizeAddress, 0, true);
      return ERRNO_SUCCESS;
    },
    environ_get() {
      return ERRNO_SUCCESS;
    },
    fd_write(fd, iovecs, count, writtenAddress) {
      if (fd !== 1 && fd !== 2) return ERRNO_BADF;
      let text = "";
      let written = 0;
      for (let i = 0; i < count; ++i) {
        const base = view().getUint32(iovecs + 8 * i, true);
        const length = view().getUint32(iovecs + 8 * i + 4, true);
        text += decoder.decode(new Uint8Array(memory.buffer, base, length));
        written += length;
      }
      view().setUint32(writtenAddress, written, true);
      onOutput(fd, text);
      return ERRNO_SUCCESS;
    },
    fd_seek() {
      return ERRNO_SPIPE;
    },
    fd_close(fd) {
      return fd <= 2 ? ERRNO_SUCCESS : ERRNO_BADF;
    },
    proc_exit(code) {
      throw new WasiExit(code);
    },
  };

  return {
    imports: { wasi_snapshot_preview1: calls },
    initialize(instance) {
      memory = instance.exports.memory;
      instance.exports._initialize();
    },
  };
}
