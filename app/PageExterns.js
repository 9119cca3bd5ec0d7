/**
 * @fileoverview What the game's JavaScript reads from and leaves on the page (web/index.html),
 * kept by name when the closure compiler shortens pullrun.js.
 * @externs
 */

/**
 * @type {{onEvent: function(string), covered: boolean, config: !Object<string, string>,
 *         pendingUrl: ?string}}
 */
window.pullrun;
