// The meeting page: a module, so it runs only when served as JavaScript.
const room = new URLSearchParams(window.location.search).get('room');
document.getElementById('room').textContent = room === null || room === '' ? '(none)' : room;
document.getElementById('module-state').textContent = 'running';

document.getElementById('leave-button').addEventListener('click', () => {
  window.location.replace('/');
});
