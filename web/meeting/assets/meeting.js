// The meeting page: a module, so it runs only when served as JavaScript.
const room = new URLSearchParams(window.location.search).get('room');
document.getElementById('room').textContent = room === null || room === '' ? '(none)' : room;
document.getElementById('module-state').textContent = 'running';

document.getElementById('leave-button').addEventListener('click', () => {
  window.location.replace('/');
});

// An incoming call brings the window forward: the two window commands are
// sent at once, on the current window, as the portal's host window does; the
// host may carry them out in either order.
function hostWindowCommand(type) {
  const ipc = window.__VELMO_IPC__;
  if (!ipc) return Promise.reject(new Error('not inside the desktop host'));
  const metadata = window.__VELMO_METADATA__;
  const label = metadata && metadata.__currentWindow ? metadata.__currentWindow.label : 'main';
  return new Promise((resolve, reject) => {
    const callback = window.__VELMO__.transformCallback((value) => {
      Reflect.deleteProperty(window, `_${error}`);
      resolve(value);
    }, true);
    const error = window.__VELMO__.transformCallback((failure) => {
      Reflect.deleteProperty(window, `_${callback}`);
      reject(failure);
    }, true);
    ipc({
      cmd: 'velmo',
      callback,
      error,
      __velmoModule: 'Window',
      message: { cmd: 'manage', data: { label, cmd: { type } } },
    });
  });
}

function ring() {
  document.getElementById('incoming-call-room').textContent = room === null || room === '' ? '(none)' : room;
  document.getElementById('incoming-call').hidden = false;
  hostWindowCommand('show').then(() => console.log('show success'), (failure) => console.error(failure));
  hostWindowCommand('setFocus').then(() => console.log('setFocus success'), (failure) => console.error(failure));
}

document.getElementById('incoming-call-button').addEventListener('click', () => {
  document.getElementById('incoming-call').hidden = true;
  setTimeout(ring, 5000);
});
