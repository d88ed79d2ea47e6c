// The page: a measurement's report as a table (form.js), and a history
// file as trend charts (history.js). Everything is worked out here by the
// algorithm-quorin package; nothing leaves the page.
import { showFirstReport } from './form.js';
import './history.js';

const $ = (selector) => document.querySelector(selector);

function show(view) {
    for (const name of ['measurement', 'history']) {
        $(`#${name}`).hidden = name !== view;
        $(`#show-${name}`).setAttribute('aria-pressed', String(name === view));
    }
}
$('#show-measurement').addEventListener('click', () => show('measurement'));
$('#show-history').addEventListener('click', () => show('history'));

showFirstReport();
