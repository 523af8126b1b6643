"use strict";
// Serves the order panel as a web page: the page, its background picture and /orders, the PEDIDO
// of up to four rows flagged 'TELA', oldest first, read from MariaDB on every request.
//
//   MYSQL_UNIX_PORT   the server's Unix socket (user root, no password)
//   WEB_DB            database (default BANCO)
//   WEB_PORT          port on 127.0.0.1 (default 8035)
//   WEB_PICTURE       background picture (default src/app/resources/background.jpg of this repo)

const fs = require("fs");
const http = require("http");
const path = require("path");
const mariadb = require("mariadb");

const STATEMENT = "select * from SENHA_PEDIDO  where STATUS = 'TELA' ORDER BY DATA_HORA  LIMIT 4";
const port = Number(process.env.WEB_PORT || 8035);
const socketPath = process.env.MYSQL_UNIX_PORT;
const database = process.env.WEB_DB || "BANCO";
const picturePath =
  process.env.WEB_PICTURE || path.join(__dirname, "..", "..", "src", "app", "resources", "background.jpg");

if (!socketPath) {
  console.error("server: MYSQL_UNIX_PORT is not set");
  process.exit(2);
}

// Read once: both files are small and never change while the server runs.
const page = fs.readFileSync(path.join(__dirname, "index.html"), "utf8");
const picture = fs.readFileSync(picturePath);

// One kept connection, as a panel would hold; a second only if two requests overlap.
const pool = mariadb.createPool({
  socketPath,
  user: "root",
  password: "",
  database,
  connectionLimit: 2,
  minimumIdle: 1,
  acquireTimeout: 5000,
});

async function orders() {
  const rows = await pool.query(STATEMENT);
  return rows.map((row) => (row.PEDIDO === null || row.PEDIDO === undefined ? "" : String(row.PEDIDO)));
}

function escapeHtml(text) {
  return text.replace(/[&<>"']/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" })[c]);
}

// The first frame then already shows the numbers, without waiting for the first poll.
function filledPage(list) {
  return page.replace(/(<div class="num" id="n(\d)">)----(<\/div>)/g, (_, open, index, close) => {
    const i = Number(index);
    return open + (i < list.length ? escapeHtml(list[i]) : "----") + close;
  });
}

function send(response, status, type, body, cache) {
  response.writeHead(status, {
    "Content-Type": type,
    "Content-Length": Buffer.byteLength(body),
    "Cache-Control": cache,
  });
  response.end(body);
}

const server = http.createServer(async (request, response) => {
  const url = request.url.split("?")[0];
  if (request.method !== "GET" && request.method !== "HEAD") {
    send(response, 405, "text/plain", "method not allowed\n", "no-store");
    return;
  }
  try {
    if (url === "/" || url === "/index.html") {
      let list = [];
      try {
        list = await orders();
      } catch (error) {
        console.error(`server: query failed: ${error.message}`);
      }
      send(response, 200, "text/html; charset=utf-8", filledPage(list), "no-store");
    } else if (url === "/orders") {
      send(response, 200, "application/json", JSON.stringify(await orders()), "no-store");
    } else if (url === "/background.jpg") {
      send(response, 200, "image/jpeg", picture, "max-age=86400");
    } else {
      send(response, 404, "text/plain", "not found\n", "no-store");
    }
  } catch (error) {
    console.error(`server: ${url}: ${error.message}`);
    // The page keeps what it shows on an error and asks again on its next tick.
    send(response, 503, "application/json", JSON.stringify({ error: error.message }), "no-store");
  }
});

server.listen(port, "127.0.0.1", () => {
  console.error(`server: http://127.0.0.1:${port}/ database ${database} via ${socketPath}`);
});

function stop() {
  // Kiosk connections are kept alive: drop them rather than wait for them.
  server.close();
  server.closeAllConnections();
  pool.end().finally(() => process.exit(0));
  setTimeout(() => process.exit(0), 300).unref();
}
process.on("SIGTERM", stop);
process.on("SIGINT", stop);
