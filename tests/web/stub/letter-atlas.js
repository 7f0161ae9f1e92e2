// A stand-in for the built game with the same page hooks, for working on the page alone:
// it downloads its data with progress, draws a portrait box between bars at the device's
// pixel density, keeps a splash -> menu -> map walk, the back key and the exit.
(function () {
  "use strict";
  var M = window.Module;
  var scene = "SplashScreen", frame = 0, store = {};
  var W = 768, H = 1024;
  M.instantiateWasm({}, function () {
    var x = new XMLHttpRequest();
    x.open("GET", "letter-atlas.data");
    x.responseType = "arraybuffer";
    x.onprogress = function (e) { M.setStatus("Downloading data... (" + e.loaded + "/" + e.total + ")"); };
    x.onload = function () { M.setStatus(""); run(); };
    x.send();
  });
  function box() {
    var cw = window.innerWidth, ch = window.innerHeight;
    if (cw / ch <= 3 / 4) return [0, 0, cw, ch];
    var w = ch * 3 / 4;
    return [(cw - w) / 2, 0, w, ch];
  }
  function fit() {
    var r = window.devicePixelRatio || 1, c = M.canvas;
    c.width = Math.round(c.clientWidth * r);
    c.height = Math.round(c.clientHeight * r);
  }
  function draw() {
    var c = M.canvas, g = c.getContext("2d"), r = window.devicePixelRatio || 1, b = box();
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.fillStyle = "#000"; g.fillRect(0, 0, c.width, c.height);
    g.setTransform(r, 0, 0, r, 0, 0);
    g.fillStyle = "#2f7fd8"; g.fillRect(b[0], b[1], b[2], b[3]);
    g.fillStyle = "#fff"; g.font = "bold 28px sans-serif"; g.textAlign = "center";
    g.fillText(scene, b[0] + b[2] / 2, b[1] + b[3] / 2);
    g.strokeStyle = "#f5a623"; g.lineWidth = 4;
    g.beginPath(); g.arc(b[0] + b[2] / 2, b[1] + b[3] * 0.75, b[2] * 0.25, 0, 7); g.stroke();
  }
  function step() {
    frame++;
    if (scene === "SplashScreen" && frame > 30) scene = "MainScreen";
    draw();
    if (frame === 1 && M.laFirstFrame) M.laFirstFrame();
    requestAnimationFrame(step);
  }
  function run() {
    try { store = JSON.parse(localStorage.getItem("stub-store") || "{}"); } catch (e) { store = {}; }
    store.launches = (store.launches || 0) + 1;
    localStorage.setItem("stub-store", JSON.stringify(store));
    fit();
    window.addEventListener("resize", fit);
    M.canvas.addEventListener("pointerup", function () { if (scene === "MainScreen") scene = "MapView"; });
    window.addEventListener("keydown", function (e) { if (e.key === "Escape") M.laBack(); });
    requestAnimationFrame(step);
  }
  M.laBack = function () {
    if (scene === "MapView") scene = "MainScreen";
    else if (scene === "MainScreen") M.laExit();
  };
  M.laState = function () {
    return JSON.stringify({ scene: scene, frame: frame, popup: false, window: [W, H], view: box() });
  };
  M.laStore = function () { return JSON.stringify(store); };
})();
