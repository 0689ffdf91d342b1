// The files of a measured spectrum's question and the instrument profile,
// chosen or dropped onto their fields: each read by the layer in the page,
// what it read said beside the field, and the question answered again.

import { warningsList } from "./answer-parts.js";
import { measurementFindings, measurementLine } from "./measured-view.js";

const byId = (id) => document.getElementById(id);

// The exports each input needs; a page built before they were there says
// so on the group rather than failing on the first file.
const NEEDS = {
  measured: ["KalvoAnalysisReadMeasurement", "KalvoAnalysisSetReferenceValues", "KalvoAnalysisExplain"],
  profile: ["KalvoAnalysisUseProfile"],
};

const NONE = {
  sample: "none",
  blank: "none: the blank from the sample's own time windows, if it has any",
  standard: "none: amounts relative, or by the elements' sensitivity factors",
};

function show(statusId, text, findings = []) {
  const status = byId(statusId);
  status.replaceChildren(text);
  if (findings.length) status.append(warningsList(findings));
}

// Says, on the groups, which inputs this page's library cannot take.
export function showMissingExports(analysis) {
  const missing = NEEDS.measured.filter((name) => !analysis.hasExport(name));
  if (missing.length > 0) {
    const note = byId("measured-missing");
    note.textContent = `This page's library cannot read measured spectra (it lacks ${missing.join(", ")}).`;
    note.hidden = false;
    for (const input of byId("measured").querySelectorAll("input, button")) input.disabled = true;
  }
  if (NEEDS.profile.some((name) => !analysis.hasExport(name))) {
    byId("profile-file").disabled = true;
    show("profile-file-status", "This page's library cannot use an instrument profile.");
  }
}

// Wires the inputs; returns takeMeasurement(role, file), which a file
// dropped onto the page at large but neither data file is offered to.
export function watchMeasuredFiles(session, schedule, { onInstrument }) {
  const forgetButton = (role) => byId("measured").querySelector(`button.forget[data-role="${role}"]`);
  // quiet: a refusal is not said (the caller says its own).
  const takeMeasurement = async (role, file, { quiet = false } = {}) => {
    const statusId = `measured-${role}-status`;
    try {
      const read = await session.addMeasurement(role, file);
      show(statusId, `${measurementLine(read)} (read in this page)`, measurementFindings(read));
      forgetButton(role).hidden = false;
      byId("measured").open = true;
      schedule(0);
      return true;
    } catch (error) {
      if (!quiet) show(statusId, `${file.name}: ${error.message}`);
      return false;
    }
  };
  const takeReferenceValues = async (file) => {
    try {
      await session.addReferenceValues(file);
      show("reference-values-status", `${file.name} (read in this page)`);
      byId("forget-reference-values").hidden = false;
      schedule(0);
    } catch (error) {
      show("reference-values-status", `${file.name}: ${error.message}`);
    }
  };
  const takeProfile = async (file) => {
    try {
      const instruments = [...byId("instrument").options].map((option) => option.value);
      const instrument = await session.addProfile(file, instruments);
      show("profile-file-status", `${file.name}, of a ${byId("instrument").querySelector(`option[value="${instrument}"]`)
        ?.textContent ?? instrument} instrument (read in this page)`);
      byId("forget-profile").hidden = false;
      onInstrument(instrument);
      schedule(0);
    } catch (error) {
      show("profile-file-status", `${file.name}: ${error.message}`);
    }
  };
  const takers = {
    "measured-sample": (file) => takeMeasurement("sample", file),
    "measured-blank": (file) => takeMeasurement("blank", file),
    "measured-standard": (file) => takeMeasurement("standard", file),
    "reference-values": takeReferenceValues,
    "profile-file": takeProfile,
  };
  for (const [id, take] of Object.entries(takers)) {
    const input = byId(id);
    input.addEventListener("change", () => {
      if (input.files[0]) take(input.files[0]);
    });
    // A file dropped onto the field is taken for it, not guessed at.
    const zone = input.closest(".drop");
    zone.addEventListener("dragover", (event) => {
      event.preventDefault();
      zone.classList.add("dragging");
    });
    zone.addEventListener("dragleave", (event) => {
      if (!zone.contains(event.relatedTarget)) zone.classList.remove("dragging");
    });
    zone.addEventListener("drop", (event) => {
      event.preventDefault();
      event.stopPropagation();
      zone.classList.remove("dragging");
      byId("question").classList.remove("dragging");
      if (!input.disabled && event.dataTransfer.files[0]) take(event.dataTransfer.files[0]);
    });
  }
  for (const button of byId("measured").querySelectorAll("button.forget[data-role]")) {
    button.addEventListener("click", async () => {
      const { role } = button.dataset;
      await session.forgetMeasurement(role);
      byId(`measured-${role}`).value = "";
      show(`measured-${role}-status`, NONE[role]);
      button.hidden = true;
      byId(`measured-${role}`).focus();
      schedule(0);
    });
  }
  byId("forget-reference-values").addEventListener("click", async () => {
    await session.forgetReferenceValues();
    byId("reference-values").value = "";
    show("reference-values-status", "none");
    byId("forget-reference-values").hidden = true;
    byId("reference-values").focus();
    schedule(0);
  });
  byId("forget-profile").addEventListener("click", async () => {
    await session.forgetProfile();
    byId("profile-file").value = "";
    show("profile-file-status", "none: the bundled estimates");
    byId("forget-profile").hidden = true;
    byId("profile-file").focus();
    schedule(0);
  });
  return takeMeasurement;
}
