// Minifies the game's script after the link (Debian's node-terser): this Emscripten minifies
// only the whitespace of its output, and shortening its names and folding its code takes
// about a fifth off what a phone downloads of it. Every name is shortened, the top-level
// ones too: the script is one self-contained file, and what the page and its tests reach is
// `Module` and properties (window.zindleStatus, Module.FS, ...), which keep their names.
//
//     node minify_js.js FILE        rewrites FILE in place
"use strict";
const fs = require("fs");
const { minify } = require("terser");

const file = process.argv[2];
if (!file) {
    console.error("usage: minify_js.js FILE");
    process.exit(2);
}
const code = fs.readFileSync(file, "utf8");
minify(code, { toplevel: true, compress: { passes: 2 }, mangle: { reserved: ["Module"] } })
    .then((result) => fs.writeFileSync(file, result.code))
    .catch((error) => {
        console.error("minify_js.js: " + file + ": " + error);
        process.exit(1);
    });
