// The bridge's main script: the pattern, the IPC step, the core step, the
// event step and the page-load notice, in one function scope. The host fills
// in this run's values where the placeholders in capitals stand.
(function () {
  // Every frame runs this script; only a top-level document may post commands.
  var subFrame = window.location !== window.parent.location;

  if (__ULMIX_FREEZE_OBJECT_PROTOTYPE__) Object.freeze(Object.prototype);

  function deepFreeze(object) {
    Object.getOwnPropertyNames(object).forEach(function (name) {
      var value = object[name];
      if (value && typeof value === 'object') deepFreeze(value);
    });
    return Object.freeze(object);
  }
  Object.defineProperty(window, '__VELMO_PATTERN__', {
    value: deepFreeze({ pattern: 'brownfield' })
  });

  // IPC step. The key lives in this scope only, outside the function, so
  // that neither window nor the function's text holds it.
  (function () {
    if (subFrame) return;
    const invokeKey = __ULMIX_INVOKE_KEY__;
    Object.defineProperty(window, '__VELMO_IPC__', {
      value: Object.freeze(function (record) {
        record.__VELMO_INVOKE_KEY__ = invokeKey;
        window.__VELMO_POST_MESSAGE__(record);
      })
    });
  })();

  // Core step.
  (function () {
    if (subFrame) return;

    function transformCallback(callback, once) {
      var id = window.crypto.getRandomValues(new Uint32Array(1))[0];
      var name = '_' + id;
      Object.defineProperty(window, name, {
        value: function (result) {
          if (once) Reflect.deleteProperty(window, name);
          return callback && callback(result);
        },
        writable: false,
        configurable: true
      });
      return id;
    }

    function convertFileSrc(filePath, protocol) {
      return 'https://' + (protocol === undefined ? 'asset' : protocol) + '.localhost/' +
        encodeURIComponent(filePath);
    }

    Object.defineProperty(window, '__VELMO__', {
      value: { transformCallback: transformCallback, convertFileSrc: convertFileSrc }
    });

    var queued = [];
    function sendQueued() {
      if (!window.__VELMO_IPC__) {
        setTimeout(sendQueued, 50);
        return;
      }
      var records = queued;
      queued = [];
      records.forEach(function (record) { window.__VELMO_IPC__(record); });
    }
    function post(record) {
      if (window.__VELMO_IPC__ && queued.length === 0) {
        window.__VELMO_IPC__(record);
        return;
      }
      queued.push(record);
      if (queued.length === 1) setTimeout(sendQueued, 50);
    }

    Object.defineProperty(window, '__VELMO_INVOKE__', {
      value: function (cmd, args) {
        if (args === undefined) args = {};
        return new Promise(function (resolve, reject) {
          if (typeof cmd === 'string') {
            args.cmd = cmd;
          } else if (typeof cmd === 'object' && cmd !== null) {
            args = cmd;
          } else {
            reject(new Error('Invalid argument type.'));
            return;
          }
          var callback = transformCallback(function (result) {
            resolve(result);
            Reflect.deleteProperty(window, '_' + error);
          }, true);
          var error = transformCallback(function (failure) {
            reject(failure);
            Reflect.deleteProperty(window, '_' + callback);
          }, true);
          args.callback = callback;
          args.error = error;
          post(args);
        });
      }
    });

    function moduleCommand(module, message) {
      return window.__VELMO_INVOKE__('velmo', { __velmoModule: module, message: message });
    }

    function currentLabel() {
      var metadata = window.__VELMO_METADATA__;
      return metadata && metadata.__currentWindow ? metadata.__currentWindow.label : 'main';
    }

    // Links that open a new tab go to the system's default handler.
    function openInSystem(event) {
      var element = event.target;
      while (element && !(element.matches && element.matches('a'))) {
        element = element.parentElement;
      }
      if (!element || typeof element.href !== 'string' || element.href === '') return;
      var href = element.href;
      if (!(href.startsWith('http://') || href.startsWith('https://') ||
            href.startsWith('mailto:') || href.startsWith('tel:'))) {
        return;
      }
      var base = document.querySelector('head base');
      var newTab = element.target === '_blank' ||
        (!element.target && base !== null && base.target === '_blank');
      if (!newTab) return;
      event.preventDefault();
      moduleCommand('Shell', { cmd: 'open', path: href });
    }
    function installLinkRule() {
      if (document.body) document.body.addEventListener('click', openInSystem);
    }
    if (document.readyState === 'interactive' || document.readyState === 'complete') {
      installLinkRule();
    } else {
      document.addEventListener('DOMContentLoaded', installLinkRule, true);
    }

    document.addEventListener('mousedown', function (event) {
      var target = event.target;
      if (!target.hasAttribute || !target.hasAttribute('data-velmo-drag-region')) return;
      if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2)) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      moduleCommand('Window', {
        cmd: 'manage',
        data: {
          label: currentLabel(),
          cmd: { type: event.detail === 2 ? '__toggleMaximize' : 'startDragging' }
        }
      });
    });

    var permission = 'default';
    function setPermission(answer) {
      permission = answer === true ? 'granted' : answer === false ? 'denied' :
        answer === null ? 'default' : answer;
    }
    window.Notification = function (title, options) {
      var settings = Object.assign({}, options, { title: title });
      moduleCommand('Notification', { cmd: 'notification', options: Object.freeze(settings) });
    };
    window.Notification.requestPermission = function () {
      return moduleCommand('Notification', { cmd: 'requestNotificationPermission' })
        .then(function (answer) {
          setPermission(answer);
          return answer;
        });
    };
    Object.defineProperty(window.Notification, 'permission', {
      enumerable: true,
      get: function () { return permission; },
      set: function () { throw new Error('Readonly property'); }
    });

    // alert() without an argument shows an empty box, as in a browser.
    function text(message) {
      return message === undefined ? '' : String(message);
    }
    window.alert = function (message) {
      moduleCommand('Dialog', { cmd: 'messageDialog', message: text(message) });
    };
    window.confirm = function (message) {
      return moduleCommand('Dialog', { cmd: 'confirmDialog', message: text(message) });
    };

    moduleCommand('Notification', { cmd: 'isNotificationPermissionGranted' }).then(setPermission);
  })();

  // Event step: the host delivers events through a function whose name, like
  // that of the listeners' object, is drawn for this run.
  (function () {
    var listeners = Object.create(null);
    Object.defineProperty(window, __ULMIX_EVENT_LISTENERS__, { value: listeners });
    Object.defineProperty(window, __ULMIX_EVENT_DELIVERY__, {
      value: function (event) {
        var registered = listeners[event.event];
        if (!registered) return;
        registered.slice().forEach(function (listener) {
          var handler = window['_' + listener.handler];
          if (handler) handler(event);
        });
      }
    });
  })();

  if (window.__VELMO_INVOKE__) {
    window.__VELMO_INVOKE__('__initialized', { url: window.location.href });
  }
})();
