// Serialises one command record for the host; a Map becomes a plain object
// with the same keys and values, which JSON.stringify would otherwise drop.
window.__VELMO_POST_MESSAGE__ = function (record) {
  window.ipc.postMessage(JSON.stringify(record, function (key, value) {
    return value instanceof Map ? Object.fromEntries(value) : value;
  }));
};
