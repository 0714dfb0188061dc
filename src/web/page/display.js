// The flight display: reads /board.json every few seconds, shows the departures and the
// arrivals a page at a time, turning the pages by itself, and says so when the
// simulator stops answering or its board stops changing. Every text of the board goes
// onto the page as text, never as markup.
"use strict";

(function () {
  const kPollMs = 5000;
  // A server that answers but has no board yet (503) is asked again sooner, and said to
  // be busy only when it stays so.
  const kBusyRetryMs = 2000;
  const kBusyAnswersBeforeNotice = 3;
  const kAnswerWaitMs = 4000;
  const kPageMs = 8000;
  // A board that has not changed for this many refresh periods is the board of a
  // simulator that has stopped.
  const kStaleRefreshes = 3;

  const kStatusKinds = {
    "Boarding": "boarding",
    "Preparing": "boarding",
    "Gate closed": "closing",
    "Taxi out": "closing",
    "Take off": "moving",
    "Departed": "gone",
    "On approach": "approach",
    "Final": "final",
    "Short final": "final",
    "Go around": "alert",
    "Landed": "landed",
    "At gate": "gone",
    "At parking": "gone",
  };

  const airport = new URLSearchParams(window.location.search).get("airport") || "";
  const boardUrl = "/board.json" + (airport ? "?airport=" + encodeURIComponent(airport) : "");

  const state = {
    serial: null,
    serialSince: 0,
    answeredAt: 0,
    refreshSeconds: 10,
    failing: false,
    busyAnswers: 0,
    airportsShown: "",
  };

  function byId(id) {
    return document.getElementById(id);
  }

  function clockOf(time) {
    return time.toLocaleTimeString([], { hour: "2-digit", minute: "2-digit", second: "2-digit" });
  }

  function showNotice(text) {
    const notice = byId("notice");
    notice.textContent = text;
    notice.hidden = !text;
    document.body.classList.toggle("stale", Boolean(text));
  }

  // "LH  100" as a display writes it, "LH 100"; "  VFR" as "VFR".
  function flightText(text) {
    return text.trim().replace(/\s+/g, " ");
  }

  function cell(row, kind, text) {
    const td = document.createElement("td");
    td.className = kind;
    td.textContent = text;
    row.appendChild(td);
    return td;
  }

  function timeCell(row, text) {
    const td = cell(row, "time", text.slice(0, 5));
    const day = text.slice(5).trim();
    if (day) {
      const span = document.createElement("span");
      span.className = "day";
      span.textContent = day;
      td.appendChild(span);
    }
  }

  function flightRow(flight, departing) {
    const row = document.createElement("tr");
    row.className = "flight-row";
    timeCell(row, departing ? flight.departure_time : flight.arrival_time);
    cell(row, "flight", flightText(flight.flight));
    cell(row, "airline", flight.airline);
    cell(row, "place", departing ? flight.destination : flight.origin);
    const status = cell(row, "status", flight.status);
    const kind = kStatusKinds[flight.status];
    if (kind) status.classList.add("status-" + kind);
    return row;
  }

  // Each board turns its pages on the same beat; the page it is on is kept over new
  // boards as long as there still is such a page.
  const pager = {
    departures: { page: 0 },
    arrivals: { page: 0 },
  };

  function rowsPerPage(section) {
    const rows = section.querySelector(".rows");
    const head = section.querySelector("thead");
    const first = section.querySelector("tbody tr");
    if (!first) return 1;
    const height = first.getBoundingClientRect().height || 1;
    return Math.max(1, Math.floor((rows.clientHeight - head.getBoundingClientRect().height) / height));
  }

  function showPage(name) {
    const section = byId(name);
    const rows = Array.from(section.querySelectorAll("tbody tr"));
    rows.forEach(function (row) {
      row.hidden = false;
    });
    const perPage = rowsPerPage(section);
    const pages = Math.max(1, Math.ceil(rows.length / perPage));
    const board = pager[name];
    if (board.page >= pages) board.page = 0;
    rows.forEach(function (row, index) {
      row.hidden = Math.floor(index / perPage) !== board.page;
    });
    section.querySelector(".page-number").textContent = pages > 1 ? "Page " + (board.page + 1) + " of " + pages : "";
    section.dataset.pages = String(pages);
    section.dataset.page = String(board.page + 1);
  }

  function turnPages() {
    ["departures", "arrivals"].forEach(function (name) {
      pager[name].page += 1;
      showPage(name);
    });
  }

  function fillBoard(name, flights, departing) {
    const section = byId(name);
    const body = section.querySelector("tbody");
    const rows = document.createDocumentFragment();
    flights.forEach(function (flight) {
      rows.appendChild(flightRow(flight, departing));
    });
    body.replaceChildren(rows);
    section.querySelector(".empty").hidden = flights.length > 0;
    showPage(name);
  }

  function airportLabel(record) {
    const code = record.iata && record.iata !== "-" && record.iata !== "---" ? record.iata : record.icao;
    return { name: record.name || record.city || record.icao, code: code };
  }

  function fillAirports(list) {
    const key = JSON.stringify(list);
    if (key === state.airportsShown) return;
    state.airportsShown = key;
    const select = byId("airport-select");
    const options = document.createDocumentFragment();
    const automatic = document.createElement("option");
    automatic.value = "";
    automatic.textContent = "Nearest airport";
    options.appendChild(automatic);
    // Entry 0 is "All flights", which a display of one airport has no use for.
    list.slice(1).forEach(function (record) {
      const option = document.createElement("option");
      option.value = record.icao;
      const label = airportLabel(record);
      option.textContent = record.city + " \u2013 " + label.name + " (" + label.code + ")";
      options.appendChild(option);
    });
    select.replaceChildren(options);
    select.value = airport.toUpperCase();
    if (select.value !== airport.toUpperCase()) select.value = "";
  }

  function show(board) {
    const record = board.airport;
    if (record.icao) {
      const label = airportLabel(record);
      byId("airport-name").textContent = label.name;
      byId("airport-code").textContent = label.code;
      document.title = label.name + " (" + label.code + ") \u2013 flights";
    } else {
      byId("airport-name").textContent = "No airport in range";
      byId("airport-code").textContent = "";
    }
    byId("clock").textContent = board.clock;
    fillBoard("departures", board.departures, true);
    fillBoard("arrivals", board.arrivals, false);
    fillAirports(board.airports);
  }

  function judge(now) {
    if (state.busyAnswers >= kBusyAnswersBeforeNotice) {
      const since = state.answeredAt ? " since " + clockOf(new Date(state.answeredAt)) : "";
      showNotice("The simulator is busy: no board" + since + ". It is asked again every few seconds.");
      return;
    }
    if (state.failing) {
      const since = state.answeredAt ? " since " + clockOf(new Date(state.answeredAt)) : "";
      showNotice("The simulator is not answering" + since + ": it is paused or closed." +
        (state.answeredAt ? " The flights are those it last showed." : ""));
      return;
    }
    const staleMs = kStaleRefreshes * state.refreshSeconds * 1000 + kPollMs;
    if (state.serial !== null && now - state.serialSince > staleMs) {
      showNotice("The board has not changed since " + clockOf(new Date(state.serialSince)) +
        ": the simulator is paused or busy.");
      return;
    }
    showNotice("");
  }

  function poll() {
    const controller = new AbortController();
    const timeout = setTimeout(function () {
      controller.abort();
    }, kAnswerWaitMs);
    let next = kPollMs;
    fetch(boardUrl, { cache: "no-store", signal: controller.signal })
      .then(function (answer) {
        if (answer.status === 503) {
          state.failing = false;
          state.busyAnswers += 1;
          next = kBusyRetryMs;
          return null;
        }
        if (!answer.ok) throw new Error("status " + answer.status);
        return answer.json();
      })
      .then(function (board) {
        const now = Date.now();
        if (!board) {
          judge(now);
          return;
        }
        state.failing = false;
        state.busyAnswers = 0;
        state.answeredAt = now;
        state.refreshSeconds = board.refresh_seconds || state.refreshSeconds;
        if (board.serial !== state.serial) {
          state.serial = board.serial;
          state.serialSince = now;
          show(board);
        }
        judge(now);
      })
      .catch(function () {
        state.failing = true;
        state.busyAnswers = 0;
        judge(Date.now());
      })
      .finally(function () {
        clearTimeout(timeout);
        setTimeout(poll, next);
      });
  }

  byId("airport-select").addEventListener("change", function (event) {
    const chosen = event.target.value;
    window.location.search = chosen ? "?airport=" + encodeURIComponent(chosen) : "";
  });
  window.addEventListener("resize", function () {
    showPage("departures");
    showPage("arrivals");
  });
  setInterval(turnPages, kPageMs);
  poll();
})();
