// What the desktop host gives this page: the bridge's presence test, the
// notification permission, native message boxes and external links.
(function () {
  'use strict';

  function show(id, text) {
    document.getElementById(id).textContent = text;
  }

  show('presence', '__VELMO__' in window ? 'yes' : 'no');
  show('notification-permission',
    typeof Notification === 'undefined' ? 'unavailable' : Notification.permission);

  document.getElementById('alert-button').addEventListener('click', function () {
    alert('Hello from the Ulmix portal.');
  });

  document.getElementById('confirm-button').addEventListener('click', async function () {
    const answer = await confirm('Delete the recording?');
    show('confirm-answer', answer ? 'yes' : 'no');
  });
})();
