import { openableUrl } from '../runtime/safeUrl';

type Report = Record<string, unknown>;
const isObject = (value: unknown): value is Report => typeof value === 'object' && value !== null && !Array.isArray(value);
const text = (value: unknown) => (value === undefined || value === null ? '' : String(value));

/** The parts of a stored plagiarism report, whether the service wrapped it in `result` or not. */
function readReport(report: unknown) {
  const body = isObject(report) && isObject(report.result) ? report.result : isObject(report) ? report : {};
  const scan = isObject(body.scanInformation) ? body.scanInformation : isObject(body.scan) ? body.scan : body;
  const alerts = isObject(body.alerts) ? body.alerts : body;
  return {
    score: body.score ?? body.percentPlagiarism,
    words: body.textWordCounts,
    plagiarised: body.totalPlagiarismWords,
    sourceCount: body.sourceCounts,
    homoglyph: alerts.homoglyph_attack === true || (typeof alerts.homoglyph_attack === 'number' && alerts.homoglyph_attack > 0),
    zeroWidth: alerts.zero_width_space === true || (typeof alerts.zero_width_space === 'number' && alerts.zero_width_space > 0),
    sources: (Array.isArray(body.sources) ? body.sources : []).filter(isObject),
    service: scan.service,
    language: scan.language ?? body.language,
    scanTime: scan.scanTime ?? scan.scan_time,
  };
}

/** A plagiarism report as the service returned it, stored on the answer. */
export function PlagiarismReportView({ report }: { report: unknown }) {
  const r = readReport(report);
  return (
    <section aria-label="Plagiarism report" className="qm-flex qm-flex-col qm-gap-3 qm-rounded-lg qm-border qm-p-3 qm-text-sm">
      <div>
        <p className="qm-m-0 qm-text-2xl qm-font-bold">{text(r.score)}% Similarity</p>
        <p className="qm-m-0 qm-text-muted-foreground">Plagiarism Score</p>
      </div>
      <div>
        <h5 className="qm-m-0 qm-font-semibold">Summary</h5>
        <dl className="qm-m-0 qm-grid qm-grid-cols-[auto_1fr] qm-gap-x-3">
          <dt>Total Words</dt>
          <dd className="qm-m-0">{text(r.words)}</dd>
          <dt>Plagiarized Words</dt>
          <dd className="qm-m-0">{text(r.plagiarised)}</dd>
          <dt>Sources Found</dt>
          <dd className="qm-m-0">{text(r.sourceCount)}</dd>
        </dl>
      </div>
      {(r.homoglyph || r.zeroWidth) && (
        <div>
          <h5 className="qm-m-0 qm-font-semibold">Security Alerts</h5>
          {r.homoglyph && <p className="qm-m-0 qm-text-destructive">Homoglyph attack detected</p>}
          {r.zeroWidth && <p className="qm-m-0 qm-text-destructive">Zero-width space characters detected</p>}
        </div>
      )}
      {r.sources.length > 0 && (
        <div className="qm-flex qm-flex-col qm-gap-2">
          <h5 className="qm-m-0 qm-font-semibold">Sources</h5>
          {r.sources.map((source, index) => {
            const url = openableUrl(source.url);
            return (
              <article key={index} className="qm-rounded-md qm-border qm-p-2">
                {url ? (
                  <a href={url} target="_blank" rel="noopener noreferrer" className="qm-font-medium qm-text-primary hover:qm-underline">
                    {text(source.title) || url}
                  </a>
                ) : (
                  <span className="qm-font-medium">{text(source.title)}</span>
                )}
                {source.author !== undefined && <p className="qm-m-0">Author: {text(source.author)}</p>}
                <p className="qm-m-0">{text(source.score)}%</p>
                <p className="qm-m-0 qm-text-muted-foreground">
                  Identical {text(source.identicalWordCounts ?? source.identical)} · Similar {text(source.similarWordCounts ?? source.similar)}
                </p>
                {source.plagiarismWords !== undefined && <p className="qm-m-0 qm-text-muted-foreground">{text(source.plagiarismWords)}</p>}
              </article>
            );
          })}
        </div>
      )}
      <div>
        <h5 className="qm-m-0 qm-font-semibold">Scan Details</h5>
        <p className="qm-m-0">Service: {text(r.service)}</p>
        <p className="qm-m-0">Language: {text(r.language)}</p>
        <p className="qm-m-0">Scan Time: {text(r.scanTime)}</p>
      </div>
    </section>
  );
}
