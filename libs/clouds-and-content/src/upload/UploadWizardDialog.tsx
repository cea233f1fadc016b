import { buildValues, matchesAllTokens } from '@quillmere/common';
import type { Cloud } from '@quillmere/data';
import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  Button,
  Checkbox,
  Dialog,
  DialogContent,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Input,
  Label,
  Switch,
  Tabs,
  TabsContent,
  TabsList,
  TabsTrigger,
  Textarea,
} from '@quillmere/ui';
import { ChevronLeft, ChevronRight, FileUp, X } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import {
  acceptList,
  clearAfter,
  CONTENT_TYPE_KEYS,
  CONTENT_TYPES,
  coverFile,
  createItemBody,
  emptyWizardValues,
  fileContentType,
  nextEnabled,
  stepDescription,
  stepErrors,
  STEPS,
  suggestedName,
  urlIsPdf,
  type CoverChoice,
  type WizardField,
  type WizardValues,
} from '../model/uploadWizard';
import { useDebouncedValue } from '../hooks/useDebouncedValue';
import { SEARCH_PAUSE_MS } from '../model/search';
import { epubCover, openPdfPreview, readAsDataUrl, textCover } from './covers';
import { StepperProvider, Stepper, useStepper } from './Stepper';
import { useUploadMutations } from './useUploadMutations';

export interface UploadWizardDialogProps {
  open: boolean;
  setOpen: (open: boolean) => void;
  /** The cloud chosen from the start: the card the wizard was opened from. */
  cloudId?: string;
  /** The clouds the user may add to, by name. */
  clouds: readonly Pick<Cloud, 'id' | 'name'>[];
  user: { access_token?: string | null } | undefined;
  /** Called after an item was made. */
  onUploaded: () => void;
}

interface StepProps {
  values: WizardValues;
  change: (field: WizardField, next: Partial<WizardValues>) => void;
  set: (next: Partial<WizardValues>) => void;
}

function TypeStep({ values, change, onChosen }: StepProps & { onChosen: () => void }) {
  return (
    <div className="qm-grid qm-grid-cols-1 qm-gap-2 sm:qm-grid-cols-2">
      {CONTENT_TYPE_KEYS.map((key) => (
        <Button
          key={key}
          variant={values.content.type === key ? 'default' : 'outline'}
          className="qm-h-12 qm-justify-start"
          onClick={() => {
            change('type', { content: { type: key } });
            onChosen();
          }}
        >
          {CONTENT_TYPES[key].label}
        </Button>
      ))}
    </div>
  );
}

function ContentStep({ values, change }: StepProps) {
  const type = values.content.type!;
  const row = CONTENT_TYPES[type];
  const input = useRef<HTMLInputElement>(null);
  const { file, url } = values.content;
  const choose = (chosen: File | undefined) => {
    change('content', { content: { ...values.content, file: chosen } });
  };
  return (
    <div className="qm-flex qm-flex-col qm-gap-3">
      {row.fileLabel && (
        <div className="qm-flex qm-flex-col qm-gap-1.5">
          <Label htmlFor="upload-file">{row.fileLabel}</Label>
          {file ? (
            <div className="qm-flex qm-items-center qm-gap-2 qm-rounded-md qm-border qm-px-3 qm-py-2 qm-text-sm">
              <FileUp className="qm-h-4 qm-w-4 qm-shrink-0 qm-text-muted-foreground" aria-hidden />
              <span className="qm-flex-1 qm-truncate">{file.name}</span>
              <Button variant="ghost" size="icon" className="qm-h-7 qm-w-7" aria-label="Remove the file" onClick={() => choose(undefined)}>
                <X className="qm-h-4 qm-w-4" aria-hidden />
              </Button>
            </div>
          ) : (
            <Input id="upload-file" ref={input} type="file" accept={acceptList(type)} onChange={(event) => choose(event.target.files?.[0] ?? undefined)} />
          )}
        </div>
      )}
      {row.fileLabel && row.urlLabel && <p className="qm-text-center qm-text-xs qm-font-semibold qm-text-muted-foreground">OR</p>}
      {row.urlLabel && (
        <div className="qm-flex qm-flex-col qm-gap-1.5">
          <Label htmlFor="upload-url">{row.urlLabel}</Label>
          <Input
            id="upload-url"
            type="url"
            placeholder="https://"
            value={url ?? ''}
            onChange={(event) => {
              const text = event.target.value;
              change('content', { content: { ...values.content, url: text } });
            }}
          />
        </div>
      )}
    </div>
  );
}

function PageCarousel({ source, onCover }: { source: { data: ArrayBuffer } | { url: string }; onCover: (url: string | undefined) => void }) {
  const [preview, setPreview] = useState<Awaited<ReturnType<typeof openPdfPreview>> | undefined>(undefined);
  const [failure, setFailure] = useState<string | undefined>(undefined);
  const [page, setPage] = useState(1);
  const [images, setImages] = useState<Record<number, string>>({});
  useEffect(() => {
    let gone = false;
    let opened: Awaited<ReturnType<typeof openPdfPreview>> | undefined;
    openPdfPreview(source)
      .then((ready) => {
        opened = ready;
        if (gone) void ready.close();
        else setPreview(ready);
      })
      .catch(() => !gone && setFailure('Failed to load document'));
    return () => {
      gone = true;
      void opened?.close();
    };
  }, [source]);
  // The current page and four on each side are drawn as the user moves.
  useEffect(() => {
    if (!preview) return;
    let gone = false;
    for (let n = Math.max(1, page - 4); n <= Math.min(preview.pageCount, page + 4); n++) {
      if (images[n]) continue;
      preview
        .render(n)
        .then((image) => !gone && setImages((held) => ({ ...held, [n]: image })))
        .catch(() => !gone && setFailure('Failed to generate thumbnail'));
    }
    return () => {
      gone = true;
    };
  }, [preview, page]); // eslint-disable-line react-hooks/exhaustive-deps
  useEffect(() => onCover(images[page]), [images, page]); // eslint-disable-line react-hooks/exhaustive-deps
  if (failure) return <p role="alert" className="qm-text-sm qm-text-destructive">{failure}</p>;
  return (
    <div className="qm-flex qm-flex-col qm-items-center qm-gap-2" role="group" aria-label="Select a Page">
      <p className="qm-text-sm qm-font-medium">Select a Page</p>
      <div className="qm-flex qm-items-center qm-gap-3">
        <Button variant="outline" size="icon" aria-label="Previous page" disabled={!preview || page <= 1} onClick={() => setPage((n) => n - 1)}>
          <ChevronLeft className="qm-h-4 qm-w-4" aria-hidden />
        </Button>
        <div className="qm-flex qm-h-56 qm-w-44 qm-items-center qm-justify-center qm-rounded-md qm-border qm-bg-muted/40">
          {images[page] ? <img src={images[page]} alt={`Page ${page}`} className="qm-max-h-full qm-max-w-full qm-object-contain" /> : <span className="qm-text-sm qm-text-muted-foreground">Loading...</span>}
        </div>
        <Button variant="outline" size="icon" aria-label="Next page" disabled={!preview || page >= preview.pageCount} onClick={() => setPage((n) => n + 1)}>
          <ChevronRight className="qm-h-4 qm-w-4" aria-hidden />
        </Button>
      </div>
      {preview && <p className="qm-text-xs qm-text-muted-foreground">Page {page} of {preview.pageCount}</p>}
    </div>
  );
}

function FromTheContent({ values, onCover }: { values: WizardValues; onCover: (url: string | undefined) => void }) {
  const { type, file, url } = values.content;
  const [failure, setFailure] = useState<string | undefined>(undefined);
  const [bytes, setBytes] = useState<ArrayBuffer | undefined>(undefined);
  const isPdf = file ? fileContentType('book', file)?.extension === 'pdf' : !!url && urlIsPdf(url);
  useEffect(() => {
    setFailure(undefined);
    setBytes(undefined);
    if (file instanceof Blob) void file.arrayBuffer().then(setBytes, () => setFailure('Failed to process document'));
  }, [file]);
  useEffect(() => {
    if (type === 'image') {
      if (!(file instanceof Blob)) setFailure('Image preview not supported when added via URL');
      else void readAsDataUrl(file).then(onCover, () => setFailure('Failed to process document'));
    } else if (type === 'book' && !isPdf) {
      const load = bytes ? Promise.resolve(bytes) : url ? fetch(url).then((r) => r.arrayBuffer()) : undefined;
      if (load) void load.then(epubCover).then(onCover, (error: Error) => setFailure(error.message === 'Failed to generate thumbnail' ? error.message : 'Failed to process document'));
    }
  }, [type, bytes, url]); // eslint-disable-line react-hooks/exhaustive-deps
  const source = useMemo(() => (bytes ? { data: bytes.slice(0) } : url ? { url } : undefined), [bytes, url]);
  if (failure) return <p role="alert" className="qm-text-sm qm-text-destructive">{failure}</p>;
  if (type === 'book' && isPdf) return source ? <PageCarousel source={source} onCover={onCover} /> : <p className="qm-text-sm qm-text-muted-foreground">Loading...</p>;
  if (type !== 'book' && type !== 'image') return <p className="qm-text-sm">Content preview not supported</p>;
  return values.thumbnail ? (
    <figure className="qm-flex qm-flex-col qm-items-center qm-gap-1">
      <img src={values.thumbnail} alt="Source Image" className="qm-h-56 qm-rounded-md qm-border qm-object-contain" />
      <figcaption className="qm-text-xs qm-text-muted-foreground">Source Image</figcaption>
    </figure>
  ) : (
    <p className="qm-text-sm qm-text-muted-foreground">Loading...</p>
  );
}

function CreateCover({ values, onCover }: { values: WizardValues; onCover: (url: string | undefined) => void }) {
  const initial = values.content.file ? suggestedName(values.content.file.name) : values.content.url ? suggestedName(values.content.url) : '';
  const [text, setText] = useState(initial);
  useEffect(() => {
    let gone = false;
    void textCover(text).then((url) => !gone && onCover(url));
    return () => {
      gone = true;
    };
  }, [text]); // eslint-disable-line react-hooks/exhaustive-deps
  return (
    <div className="qm-flex qm-flex-col qm-gap-3 sm:qm-flex-row sm:qm-items-start">
      <div className="qm-flex qm-flex-1 qm-flex-col qm-gap-1.5">
        <Label htmlFor="thumbnail-text">Thumbnail Text</Label>
        <Input id="thumbnail-text" value={text} onChange={(event) => setText(event.target.value)} />
      </div>
      {values.thumbnail && <img src={values.thumbnail} alt="Cover preview" className="qm-h-[234px] qm-w-[176px] qm-self-center qm-rounded-md qm-border" />}
    </div>
  );
}

function UploadCover({ values, onCover }: { values: WizardValues; onCover: (url: string | undefined) => void }) {
  return (
    <div className="qm-flex qm-flex-col qm-gap-3">
      <div className="qm-flex qm-flex-col qm-gap-1.5">
        <Label htmlFor="cover-file">Upload Image</Label>
        <Input id="cover-file" type="file" accept="image/*" onChange={(event) => {
          const chosen = event.target.files?.[0];
          if (chosen) void readAsDataUrl(chosen).then(onCover);
          else onCover(undefined);
        }} />
      </div>
      {values.thumbnail && <img src={values.thumbnail} alt="Cover preview" className="qm-h-56 qm-self-center qm-rounded-md qm-border qm-object-contain" />}
    </div>
  );
}

function CoverStep({ values, change }: StepProps) {
  const choices = CONTENT_TYPES[values.content.type!].covers;
  const [choice, setChoice] = useState<CoverChoice>(choices[0]);
  const onCover = (thumbnail: string | undefined) => change('thumbnail', { thumbnail });
  return (
    <Tabs value={choice} onValueChange={(next) => { setChoice(next as CoverChoice); onCover(undefined); }}>
      <TabsList>
        {choices.map((c) => (
          <TabsTrigger key={c} value={c}>
            {c}
          </TabsTrigger>
        ))}
      </TabsList>
      <TabsContent value="From the Book"><FromTheContent values={values} onCover={onCover} /></TabsContent>
      <TabsContent value="Use Image"><FromTheContent values={values} onCover={onCover} /></TabsContent>
      <TabsContent value="Create"><CreateCover values={values} onCover={onCover} /></TabsContent>
      <TabsContent value="Upload"><UploadCover values={values} onCover={onCover} /></TabsContent>
    </Tabs>
  );
}

export function AddContentDetails({ values, change }: StepProps) {
  const switches = CONTENT_TYPES[values.content.type!].switches;
  return (
    <div className="qm-flex qm-flex-col qm-gap-3 sm:qm-flex-row">
      {values.thumbnail && <img src={values.thumbnail} alt="Cover" className="qm-h-40 qm-w-[120px] qm-self-center qm-rounded-md qm-border qm-object-cover sm:qm-self-start" />}
      <div className="qm-flex qm-flex-1 qm-flex-col qm-gap-3">
        <div className="qm-flex qm-flex-col qm-gap-1.5">
          <Label htmlFor="upload-title">Title</Label>
          <Input id="upload-title" value={values.title} onChange={(event) => change('details', { title: event.target.value })} />
        </div>
        <div className="qm-flex qm-flex-col qm-gap-1.5">
          <Label htmlFor="upload-description">Description (optional)</Label>
          <Textarea id="upload-description" rows={3} placeholder="What it's about, or why you've added it" value={values.description} onChange={(event) => change('details', { description: event.target.value })} />
        </div>
        {switches.includes('printable') && (
          <label className="qm-flex qm-items-center qm-justify-between qm-gap-3 qm-text-sm">
            <span className="qm-flex qm-flex-col"><span className="qm-font-medium">Printable</span><span className="qm-text-xs qm-text-muted-foreground">Readers can print pages from it.</span></span>
            <Switch checked={!!values.printable} onCheckedChange={(printable) => change('details', { printable })} />
          </label>
        )}
        {switches.includes('comments') && (
          <label className="qm-flex qm-items-center qm-justify-between qm-gap-3 qm-text-sm">
            <span className="qm-flex qm-flex-col"><span className="qm-font-medium">Comments</span><span className="qm-text-xs qm-text-muted-foreground">Readers can leave comments in it.</span></span>
            <Switch checked={!!values.comments} onCheckedChange={(comments) => change('details', { comments })} />
          </label>
        )}
      </div>
    </div>
  );
}

/** The clouds to share an item with, searchable by name; shared with the content settings sheet. */
export function SelectClouds({ clouds, chosen, onChange }: { clouds: readonly Pick<Cloud, 'id' | 'name'>[]; chosen: string[]; onChange: (ids: string[]) => void }) {
  const [text, setText] = useState('');
  const query = useDebouncedValue(text, SEARCH_PAUSE_MS);
  const sorted = useMemo(() => [...clouds].sort((a, b) => a.name.localeCompare(b.name)), [clouds]);
  const shown = sorted.filter((cloud) => matchesAllTokens(query, cloud.name));
  return (
    <div className="qm-flex qm-flex-col qm-gap-2">
      <Input aria-label="Search clouds" placeholder="Search clouds" value={text} onChange={(event) => setText(event.target.value)} />
      <ul className="qm-max-h-56 qm-overflow-y-auto qm-rounded-md qm-border qm-p-1">
        {shown.map((cloud) => (
          <li key={cloud.id}>
            <label className="qm-flex qm-items-center qm-gap-2 qm-rounded-sm qm-px-2 qm-py-1.5 qm-text-sm hover:qm-bg-accent">
              <Checkbox
                checked={chosen.includes(cloud.id)}
                onCheckedChange={(on) => onChange(on ? [...chosen, cloud.id] : chosen.filter((id) => id !== cloud.id))}
              />
              {cloud.name}
            </label>
          </li>
        ))}
        {shown.length === 0 && <li className="qm-px-2 qm-py-1.5 qm-text-sm qm-text-muted-foreground">No clouds found.</li>}
      </ul>
    </div>
  );
}

function TermsStep({ values, change }: StepProps) {
  return (
    <div className="qm-flex qm-flex-col qm-gap-3 qm-text-sm">
      <p>
        You are uploading this content to Quillmere. You will respect the rights of its publishers and authors, and you agree to the{' '}
        <a href={buildValues.TERMS_OF_USE_URL} target="_blank" rel="noreferrer" className="qm-font-medium qm-text-primary qm-underline">
          terms of use
        </a>
        .
      </p>
      <label className="qm-flex qm-items-center qm-gap-2 qm-font-medium">
        <Checkbox checked={values.termsAndConditions} onCheckedChange={(on) => change('termsAndConditions', { termsAndConditions: on === true })} />I Agree
      </label>
    </div>
  );
}

function WizardBody({ setOpen, cloudId, clouds, user, onUploaded }: Omit<UploadWizardDialogProps, 'open'>) {
  const { activeStep, nextStep, prevStep, isLastStep } = useStepper();
  const [values, setValues] = useState<WizardValues>(() => emptyWizardValues(cloudId));
  const [messages, setMessages] = useState<string[]>([]);
  const [uploading, setUploading] = useState(false);
  const [failed, setFailed] = useState<string | undefined>(undefined);
  const [closing, setClosing] = useState(false);
  const { upload, create } = useUploadMutations(user);

  const set = (next: Partial<WizardValues>) => setValues((held) => ({ ...held, ...next }));
  const change = (field: WizardField, next: Partial<WizardValues>) => {
    setMessages([]);
    setValues((held) => clearAfter(field, { ...held, ...next }, cloudId));
  };
  const next = () => {
    const found = stepErrors(activeStep, values);
    setMessages(found);
    if (found.length === 0) nextStep();
  };

  const submit = async () => {
    const found = stepErrors(5, values);
    setMessages(found);
    if (found.length > 0) return;
    setUploading(true);
    try {
      let bookbytes: string | undefined;
      const { type, file } = values.content;
      if (file instanceof Blob && !values.content.url?.trim()) {
        const kind = fileContentType(type!, file);
        if (!kind) throw new Error(`Unsupported content type: ${file.type}`);
        bookbytes = await upload.mutateAsync({ file, mimeType: kind.mimeType, fileExtension: kind.extension, resourceType: 'Bookbytes', fileName: file.name });
      }
      const cover = coverFile(values.thumbnail ?? '');
      const thumbnail = await upload.mutateAsync({
        file: new Blob([cover.bytes as BlobPart], { type: cover.mimeType }),
        mimeType: cover.mimeType,
        fileExtension: cover.extension,
        resourceType: 'Thumbnail',
        fileName: `thumbnail.${cover.extension}`,
      });
      await create.mutateAsync(createItemBody(values, { bookbytes, thumbnail }));
      setValues((held) => ({ ...held, termsAndConditions: false }));
      onUploaded();
      setOpen(false);
    } catch (error) {
      setFailed(error instanceof Error ? error.message : String(error));
    } finally {
      setUploading(false);
    }
  };

  const hasValues = !!(values.content.file || values.content.url || values.thumbnail || values.title || values.description || values.printable || values.comments);
  const requestClose = () => {
    if (uploading) return;
    if (hasValues) setClosing(true);
    else setOpen(false);
  };
  const stepProps = { values, change, set };
  const nextDisabled = !nextEnabled(activeStep, values, cloudId);

  return (
    <Dialog open onOpenChange={(open) => !open && requestClose()}>
      <DialogContent data-qm-scroll-body aria-describedby="upload-step-description" className="qm-max-h-[90vh] qm-overflow-y-auto sm:qm-max-w-xl">
        <DialogHeader>
          <DialogTitle>Add content</DialogTitle>
        </DialogHeader>
        <Stepper labels={STEPS.map((step) => step.heading)} />
        <section aria-labelledby="upload-step-heading" className="qm-flex qm-flex-col qm-gap-3">
          <div>
            <h3 id="upload-step-heading" className="qm-text-base qm-font-semibold">{STEPS[activeStep].heading}</h3>
            <p id="upload-step-description" className="qm-text-sm qm-text-muted-foreground">{stepDescription(activeStep, cloudId)}</p>
          </div>
          {activeStep === 0 && <TypeStep {...stepProps} onChosen={nextStep} />}
          {activeStep === 1 && <ContentStep {...stepProps} />}
          {activeStep === 2 && <CoverStep {...stepProps} />}
          {activeStep === 3 && <AddContentDetails {...stepProps} />}
          {activeStep === 4 && <SelectClouds clouds={clouds} chosen={values.clouds} onChange={(ids) => change('clouds', { clouds: ids })} />}
          {activeStep === 5 && <TermsStep {...stepProps} />}
          {messages.map((message) => (
            <p key={message} role="alert" className="qm-text-sm qm-text-destructive">{message}</p>
          ))}
        </section>
        {activeStep > 0 && (
          <DialogFooter className="qm-gap-2 sm:qm-gap-0">
            <Button variant="outline" onClick={() => { setMessages([]); prevStep(); }} disabled={uploading}>Back</Button>
            {isLastStep ? (
              <Button onClick={() => void submit()} disabled={!values.termsAndConditions || uploading}>Submit</Button>
            ) : (
              <Button onClick={next} disabled={nextDisabled}>Next</Button>
            )}
          </DialogFooter>
        )}
        {uploading && (
          <div role="status" className="qm-absolute qm-inset-0 qm-z-10 qm-flex qm-flex-col qm-items-center qm-justify-center qm-gap-2 qm-rounded-lg qm-bg-background/80">
            <span className="qm-h-8 qm-w-8 qm-animate-spin qm-rounded-full qm-border-4 qm-border-primary qm-border-t-transparent" aria-hidden />
            <p className="qm-text-sm qm-font-medium">Uploading...</p>
          </div>
        )}
        <AlertDialog open={!!failed} onOpenChange={(open) => !open && setFailed(undefined)}>
          <AlertDialogContent>
            <AlertDialogHeader>
              <AlertDialogTitle>Upload Failed</AlertDialogTitle>
              <AlertDialogDescription>Failed to upload content. Please try again.</AlertDialogDescription>
            </AlertDialogHeader>
            {failed && <p className="qm-text-sm qm-text-muted-foreground">{failed}</p>}
            <AlertDialogFooter>
              <AlertDialogAction onClick={() => setFailed(undefined)}>Close</AlertDialogAction>
            </AlertDialogFooter>
          </AlertDialogContent>
        </AlertDialog>
        <AlertDialog open={closing} onOpenChange={setClosing}>
          <AlertDialogContent>
            <AlertDialogHeader>
              <AlertDialogTitle>Are you sure you want to close?</AlertDialogTitle>
              <AlertDialogDescription>You have unsaved changes. If you close now, all your progress will be lost.</AlertDialogDescription>
            </AlertDialogHeader>
            <AlertDialogFooter>
              <AlertDialogCancel>Cancel</AlertDialogCancel>
              <AlertDialogAction onClick={() => setOpen(false)}>Close anyway</AlertDialogAction>
            </AlertDialogFooter>
          </AlertDialogContent>
        </AlertDialog>
      </DialogContent>
    </Dialog>
  );
}

/** The wizard that adds the user's own content: type, file or address, cover, details, clouds and the terms. */
export function UploadWizardDialog(props: UploadWizardDialogProps) {
  if (!props.open) return null;
  return (
    <StepperProvider count={STEPS.length}>
      <WizardBody {...props} />
    </StepperProvider>
  );
}
