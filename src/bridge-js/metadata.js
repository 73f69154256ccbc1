// The window labels as the host knew them when this window was made; the host
// assigns a new list to __windows when windows come and go.
window.__VELMO_METADATA__ = {
  __windows: __ULMIX_WINDOW_LABELS__.map(function (label) { return { label: label }; }),
  __currentWindow: { label: __ULMIX_CURRENT_LABEL__ }
};
