#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Serves Krox's published site (build-web/site) the way the page expects of any server.

Only the site's own files (no folder listings, no hidden files, nothing outside it); the
folder itself is its index.html; a file's precompressed copy (.br, else .gz) where the
browser takes it, with Content-Encoding and Vary; files whose names carry a digest are
kept a year (they never change), the pages and the service worker are revalidated on each
visit (Cache-Control: no-cache, answered by 304 when unchanged).
  usage: tools/web-server.py SITE-DIR [--port 8000] [--bind 127.0.0.1]
"""
import argparse
import email.utils
import http.server
import os
import re
import sys

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
    '.json': 'application/json',
}
DIGEST_NAMED = re.compile(r'\.[0-9a-f]{12}\.[a-z]+$')
SAFE_NAME = re.compile(r'^[A-Za-z0-9][A-Za-z0-9._-]*$')
LONG = 'public, max-age=31536000, immutable'
REVALIDATE = 'no-cache'


class SiteHandler(http.server.BaseHTTPRequestHandler):
    server_version = 'krox-web'
    protocol_version = 'HTTP/1.1'  # keep-alive: every answer has its length
    site = '.'

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def answer(self, body):
        path = self.path.split('?', 1)[0].split('#', 1)[0]
        name = path[1:] if path.startswith('/') else ''
        if name == '':
            name = 'index.html'
        ext = os.path.splitext(name)[1]
        # One name of the site's own folder, of a type it serves; .gz and .br copies
        # only through Accept-Encoding.
        if not SAFE_NAME.match(name) or ext not in TYPES:
            return self.send_error(404)
        plain = os.path.join(self.site, name)
        if not os.path.isfile(plain):
            return self.send_error(404)
        accepted = {e.split(';')[0].strip() for e in self.headers.get('Accept-Encoding', '').split(',')}
        file, encoding = plain, None
        for enc, suffix in (('br', '.br'), ('gzip', '.gz')):
            if enc in accepted and os.path.isfile(plain + suffix):
                file, encoding = plain + suffix, enc
                break
        stat = os.stat(file)
        tag = '"%x-%x%s"' % (int(stat.st_mtime), stat.st_size, '-' + encoding if encoding else '')
        cache = LONG if DIGEST_NAMED.search(name) else REVALIDATE
        if self.headers.get('If-None-Match') == tag:
            self.send_response(304)
            self.send_header('ETag', tag)
            self.send_header('Cache-Control', cache)
            self.end_headers()
            return
        self.send_response(200)
        self.send_header('Content-Type', TYPES[ext])
        self.send_header('Content-Length', str(stat.st_size))
        self.send_header('Cache-Control', cache)
        self.send_header('ETag', tag)
        self.send_header('Last-Modified', email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('X-Content-Type-Options', 'nosniff')
        if encoding:
            self.send_header('Content-Encoding', encoding)
        self.end_headers()
        if body:
            with open(file, 'rb') as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)

    def log_message(self, format, *args):  # one short line a request
        sys.stderr.write('%s %s\n' % (self.address_string(), format % args))


def main():
    parser = argparse.ArgumentParser(description='Serves the published site of Krox.')
    parser.add_argument('site', help='the published folder (build-web/site)')
    parser.add_argument('--port', type=int, default=8000, help='the port (0: any free one; default 8000)')
    parser.add_argument('--bind', default='127.0.0.1', help='the address to listen on (default 127.0.0.1)')
    args = parser.parse_args()
    SiteHandler.site = os.path.realpath(args.site)
    if not os.path.isfile(os.path.join(SiteHandler.site, 'sw.js')):
        parser.error(f'{args.site} is no published site (tools/web.sh --build-only makes build-web/site)')
    server = http.server.ThreadingHTTPServer((args.bind, args.port), SiteHandler)
    host = 'localhost' if args.bind in ('127.0.0.1', '::1') else args.bind
    print(f'Serving {SiteHandler.site} on http://{host}:{server.server_address[1]}/?skip-intro (Ctrl-C stops)', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
