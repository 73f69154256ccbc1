// The channel into the host: window.ipc.postMessage hands one text to the
// host's "ipc" message handler. The two mouse texts serve the resizing of
// windows without decorations; the host consumes them.
(function () {
  var handler = window.webkit.messageHandlers.ipc;
  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({
      postMessage: function (message) {
        handler.postMessage(message);
      }
    })
  });
  document.addEventListener('mousedown', function (event) {
    if (event.buttons === 1) window.ipc.postMessage('__WEBVIEW_LEFT_MOUSE_DOWN__');
  });
  document.addEventListener('mousemove', function () {
    window.ipc.postMessage('__WEBVIEW_MOUSE_MOVE__');
  });
})();
