// The desktop OpenGL calls the program makes, on WebGL2, and the one conversion of its shader
// dialect to GLSL ES 3.00.
//
// A program is made from one fragment text, as glCreateShaderProgramv does: the text is
// converted, compiled, and linked with a fixed vertex shader that covers the viewport with one
// triangle; compile messages go into the program's info log. Uniform locations are those the
// desktop text gives with layout(location = N), found again by name after the link, since
// GLSL ES 3.00 has no explicit uniform locations. Texture names are bound without being
// generated, as the desktop's compatibility profile allows.
//
// A lost context takes every WebGL object with it. The program's names stay valid: each program
// keeps its text and is built again in the restored context (the current one at once, others
// when made current); texture names get new textures when bound, and the frame fills them.

const GL_LINK_STATUS = 0x8b82;
const GL_INFO_LOG_LENGTH = 0x8b84;
const GL_ATTACHED_SHADERS = 0x8b85;

// GLSL ES leaves float and int precision open (int defaults to 16 bits in a fragment shader);
// the picture needs 32-bit integers that wrap as on the desktop, and full float precision.
const PRECISION = ['precision highp float;', 'precision highp int;', 'precision highp sampler2D;'];
const FRAG_COLOR = 'intro_FragColor';

// Converts a fragment shader in the desktop dialect (#version 430 [compatibility|core],
// gl_FragColor, layout(location = N) uniform) to GLSL ES 3.00. WebGL wants the version on the
// very first line, where the desktop allows comments before it: the version and the header come
// first, the text's own version line is left empty, and every line keeps its number (#line), so
// compile messages point at the lines of the text as written. Returns the converted text, the
// uniform name at each explicit location, and for each converted line the number of the text's
// line it comes from (0 for a line of the header).
export function convertDesktopGlsl(text) {
  const uniformNames = new Map();
  let body = text.replace(
    /layout\s*\(\s*location\s*=\s*(\d+)\s*\)\s*uniform\s+((?:(?:lowp|mediump|highp)\s+)?\w+)\s+(\w+)/g,
    (_, location, type, name) => {
      uniformNames.set(Number(location), name);
      return `uniform ${type} ${name}`;
    },
  );
  const header = [...PRECISION];
  if (/\bgl_FragColor\b/.test(body)) {
    body = body.replace(/\bgl_FragColor\b/g, FRAG_COLOR);
    header.push(`layout(location = 0) out vec4 ${FRAG_COLOR};`);
  }
  body = body.replace(/\btexture2D\s*\(/g, 'texture(');
  const lines = body.split('\n');
  const version = lines.findIndex((line) => /^\s*#\s*version\b/.test(line));
  if (version >= 0) lines[version] = '';
  const added = ['#version 300 es', ...header, '#line 1'];
  return {
    source: [...added, ...lines].join('\n'),
    uniformNames,
    userLines: [...added.map(() => 0), ...lines.map((_, index) => index + 1)],
  };
}

const VERTEX_SHADER = `#version 300 es
// One triangle over the whole viewport: corners (-1,-1), (3,-1), (-1,3).
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}`;

const utf8 = new TextEncoder();

export class DesktopGl {
  constructor(gl) {
    this.gl = gl;
    this.textures = new Map();
    this.programs = new Map();
    this.nextProgram = 1;
    this.current = null;
    this.lastCreated = null;
    this.createShared();
  }

  createShared() {
    const gl = this.gl;
    this.vertexArray = gl.createVertexArray();
    this.vertexShader = gl.createShader(gl.VERTEX_SHADER);
    gl.shaderSource(this.vertexShader, VERTEX_SHADER);
    gl.compileShader(this.vertexShader);
  }

  // The context is gone, and every object in it.
  lose() {
    this.textures.clear();
    for (const record of this.programs.values()) record.program = null;
  }

  // The context is back: new shared objects, and the current program built again from its text.
  restore() {
    this.createShared();
    if (this.current) {
      this.build(this.current);
      this.gl.useProgram(this.current.program);
    }
  }

  bindTexture(target, name) {
    let texture = null;
    if (name !== 0) {
      texture = this.textures.get(name);
      if (!texture) {
        texture = this.gl.createTexture();
        this.textures.set(name, texture);
      }
    }
    this.gl.bindTexture(target, texture);
  }

  texParameteri(target, pname, param) {
    this.gl.texParameteri(target, pname, param);
  }

  drawViewportRectangle() {
    this.gl.bindVertexArray(this.vertexArray);
    this.gl.drawArrays(this.gl.TRIANGLES, 0, 3);
  }

  copyTexImage2D(target, level, format, x, y, width, height, border) {
    this.gl.copyTexImage2D(target, level, format, x, y, width, height, border);
  }

  viewport(x, y, width, height) {
    this.gl.viewport(x, y, width, height);
  }

  getError() {
    return this.gl.getError();
  }

  createProgram(text) {
    const record = { text };
    this.build(record);
    const name = this.nextProgram++;
    this.programs.set(name, record);
    this.lastCreated = record; // the editor marks the lines its log names
    return name;
  }

  // Compiles and links the record's text into record.program, with its status, log and uniform
  // locations.
  build(record) {
    const gl = this.gl;
    const { source, uniformNames } = convertDesktopGlsl(record.text);
    const fragment = gl.createShader(gl.FRAGMENT_SHADER);
    gl.shaderSource(fragment, source);
    gl.compileShader(fragment);
    const compiled = gl.getShaderParameter(fragment, gl.COMPILE_STATUS);
    const program = gl.createProgram();
    gl.attachShader(program, this.vertexShader);
    gl.attachShader(program, fragment);
    gl.linkProgram(program);
    const linked = compiled && gl.getProgramParameter(program, gl.LINK_STATUS);
    // As the one-call creation does: the compiler's messages in the program's log.
    const log = compiled
      ? gl.getProgramInfoLog(program) || ''
      : gl.getShaderInfoLog(fragment) || '';
    gl.detachShader(program, fragment);
    gl.deleteShader(fragment);
    const locations = new Map();
    if (linked) {
      for (const [location, name] of uniformNames) {
        const found = gl.getUniformLocation(program, name);
        if (found !== null) locations.set(location, found);
      }
    }
    Object.assign(record, { program, linked, log, locations });
  }

  // A program's parameter, or null for a name that is no program (the caller's value stays).
  programParameter(name, pname) {
    const record = this.programs.get(name);
    if (!record) return null;
    switch (pname) {
      case GL_LINK_STATUS:
        return record.linked ? 1 : 0;
      case GL_INFO_LOG_LENGTH:
        return record.log ? utf8.encode(record.log).length + 1 : 0;
      case GL_ATTACHED_SHADERS:
        return 0;
      default:
        return null;
    }
  }

  programInfoLog(name) {
    const record = this.programs.get(name);
    return record ? record.log : null;
  }

  isProgram(name) {
    return this.programs.has(name);
  }

  // Name 0 leaves no program current; a program that did not link is refused and the current
  // one stays, as the desktop GL does.
  useProgram(name) {
    if (name === 0) {
      this.gl.useProgram(null);
      this.current = null;
      return;
    }
    const record = this.programs.get(name);
    if (record && record.linked) {
      if (record.program === null) this.build(record); // made in a context since lost
      this.gl.useProgram(record.program);
      this.current = record;
    }
  }

  uniform3f(location, x, y, z) {
    const found = this.current && this.current.locations.get(location);
    if (found) this.gl.uniform3f(found, x, y, z);
  }

  uniform2i(location, x, y) {
    const found = this.current && this.current.locations.get(location);
    if (found) this.gl.uniform2i(found, x, y);
  }

  // The drawing buffer, bottom row first, as RGBA bytes (for tests and benchmarks).
  readPixels() {
    const gl = this.gl;
    const width = gl.drawingBufferWidth;
    const height = gl.drawingBufferHeight;
    const pixels = new Uint8Array(width * height * 4);
    gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    return pixels;
  }
}
