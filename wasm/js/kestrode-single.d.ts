export * from './kestrode.js';
