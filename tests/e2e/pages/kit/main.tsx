import * as React from 'react';
import { createRoot } from 'react-dom/client';
import { MemoryRouter } from 'react-router-dom';
import { useForm } from 'react-hook-form';
import { faBook } from '@fortawesome/free-solid-svg-icons';
import '@quillmere/ui/styles.css';
import * as Ui from '@quillmere/ui';
import * as Old from '@quillmere/component-library';

// A gallery of both component kits, one section per family, each marked with data-family so the
// test can find it. Pop-ups open from their triggers; the test drives the rest through the page.

function Family({ name, children }: { name: string; children: React.ReactNode }) {
  return (
    <section data-family={name} className="qm-m-2 qm-border qm-border-border qm-p-2">
      <Ui.H4>{name}</Ui.H4>
      {children}
    </section>
  );
}

function UiButtons() {
  return (
    <Family name="ui-buttons">
      <Ui.ButtonGroup>
        <Ui.Button>Default</Ui.Button>
        <Ui.Button variant="destructive" size="sm">
          Destructive
        </Ui.Button>
        <Ui.Button asChild variant="link">
          <a href="#buttons">As link</a>
        </Ui.Button>
      </Ui.ButtonGroup>
      <Ui.Badge variant="secondary">Badge</Ui.Badge>
      <Ui.Toggle aria-label="Bold">B</Ui.Toggle>
      <Ui.ToggleGroup type="single" aria-label="Alignment">
        <Ui.ToggleGroupItem value="left">Left</Ui.ToggleGroupItem>
        <Ui.ToggleGroupItem value="right">Right</Ui.ToggleGroupItem>
      </Ui.ToggleGroup>
    </Family>
  );
}

function UiForms() {
  const form = useForm<{ name: string }>({ defaultValues: { name: '' } });
  return (
    <Family name="ui-forms">
      <Ui.Form {...form}>
        <form onSubmit={(event) => void form.handleSubmit(() => undefined)(event)}>
          <Ui.FormField
            control={form.control}
            name="name"
            render={({ field }) => (
              <Ui.FormItem>
                <Ui.FormLabel>Name</Ui.FormLabel>
                <Ui.FormControl>
                  <Ui.Input {...field} />
                </Ui.FormControl>
                <Ui.FormDescription>Your full name</Ui.FormDescription>
                <Ui.FormMessage />
              </Ui.FormItem>
            )}
          />
        </form>
      </Ui.Form>
      <Ui.InputGroup>
        <Ui.InputGroupPrepend>@</Ui.InputGroupPrepend>
        <Ui.Input aria-label="Handle" />
        <Ui.InputGroupAppend>.org</Ui.InputGroupAppend>
      </Ui.InputGroup>
      <Ui.Label htmlFor="kit-notes">Notes</Ui.Label>
      <Ui.Textarea id="kit-notes" />
      <Ui.Checkbox aria-label="Agree" />
      <Ui.RadioGroup defaultValue="a" aria-label="Choice">
        <Ui.RadioGroupItem value="a" aria-label="A" />
        <Ui.RadioGroupItem value="b" aria-label="B" />
      </Ui.RadioGroup>
      <Ui.Switch aria-label="Dark mode" />
      <Ui.Slider defaultValue={[30]} max={100} aria-label="Volume" />
      <Ui.Select>
        <Ui.SelectTrigger aria-label="Fruit">
          <Ui.SelectValue placeholder="Pick a fruit" />
        </Ui.SelectTrigger>
        <Ui.SelectContent>
          <Ui.SelectGroup>
            <Ui.SelectLabel>Fruit</Ui.SelectLabel>
            <Ui.SelectItem value="apple">Apple</Ui.SelectItem>
            <Ui.SelectSeparator />
            <Ui.SelectItem value="pear">Pear</Ui.SelectItem>
          </Ui.SelectGroup>
        </Ui.SelectContent>
      </Ui.Select>
      <Ui.Calendar mode="single" defaultMonth={new Date(2024, 4, 1)} />
    </Family>
  );
}

function UiOverlays() {
  return (
    <Family name="ui-overlays">
      <input aria-label="Before dialog" />
      <Ui.Dialog>
        <Ui.DialogTrigger asChild>
          <Ui.Button>Open dialog</Ui.Button>
        </Ui.DialogTrigger>
        <Ui.DialogContent data-testid="dialog">
          <Ui.DialogHeader>
            <Ui.DialogTitle>Rename the cloud</Ui.DialogTitle>
            <Ui.DialogDescription>Give the cloud a new name.</Ui.DialogDescription>
          </Ui.DialogHeader>
          <Ui.Input aria-label="Cloud name" />
          <Ui.DialogFooter>
            <Ui.DialogClose asChild>
              <Ui.Button>Save</Ui.Button>
            </Ui.DialogClose>
          </Ui.DialogFooter>
        </Ui.DialogContent>
      </Ui.Dialog>
      <Ui.AlertDialog>
        <Ui.AlertDialogTrigger asChild>
          <Ui.Button variant="destructive">Delete</Ui.Button>
        </Ui.AlertDialogTrigger>
        <Ui.AlertDialogContent data-testid="alert-dialog">
          <Ui.AlertDialogHeader>
            <Ui.AlertDialogTitle>Delete the note?</Ui.AlertDialogTitle>
            <Ui.AlertDialogDescription>This cannot be undone.</Ui.AlertDialogDescription>
          </Ui.AlertDialogHeader>
          <Ui.AlertDialogFooter>
            <Ui.AlertDialogCancel>Keep</Ui.AlertDialogCancel>
            <Ui.AlertDialogAction>Delete it</Ui.AlertDialogAction>
          </Ui.AlertDialogFooter>
        </Ui.AlertDialogContent>
      </Ui.AlertDialog>
      <Ui.Sheet>
        <Ui.SheetTrigger asChild>
          <Ui.Button>Open sheet</Ui.Button>
        </Ui.SheetTrigger>
        <Ui.SheetContent side="right" data-testid="sheet">
          <Ui.SheetHeader>
            <Ui.SheetTitle>Settings</Ui.SheetTitle>
            <Ui.SheetDescription>Reader settings</Ui.SheetDescription>
          </Ui.SheetHeader>
        </Ui.SheetContent>
      </Ui.Sheet>
      <Ui.Popover>
        <Ui.PopoverTrigger asChild>
          <Ui.Button>Open popover</Ui.Button>
        </Ui.PopoverTrigger>
        <Ui.PopoverContent data-testid="popover">Popover text</Ui.PopoverContent>
      </Ui.Popover>
      <Ui.TooltipProvider delayDuration={0}>
        <Ui.Tooltip>
          <Ui.TooltipTrigger asChild>
            <Ui.Button>Hover me</Ui.Button>
          </Ui.TooltipTrigger>
          <Ui.TooltipContent data-testid="tooltip">Tooltip text</Ui.TooltipContent>
        </Ui.Tooltip>
      </Ui.TooltipProvider>
      <Ui.DropdownMenu>
        <Ui.DropdownMenuTrigger asChild>
          <Ui.Button>Open menu</Ui.Button>
        </Ui.DropdownMenuTrigger>
        <Ui.DropdownMenuContent data-testid="dropdown">
          <Ui.DropdownMenuLabel>Actions</Ui.DropdownMenuLabel>
          <Ui.DropdownMenuSeparator />
          <Ui.DropdownMenuGroup>
            <Ui.DropdownMenuItem>
              Copy <Ui.DropdownMenuShortcut>⌘C</Ui.DropdownMenuShortcut>
            </Ui.DropdownMenuItem>
            <Ui.DropdownMenuCheckboxItem checked>Show hidden</Ui.DropdownMenuCheckboxItem>
          </Ui.DropdownMenuGroup>
        </Ui.DropdownMenuContent>
      </Ui.DropdownMenu>
      <Ui.Menubar>
        <Ui.MenubarMenu>
          <Ui.MenubarTrigger>File</Ui.MenubarTrigger>
          <Ui.MenubarContent data-testid="menubar">
            <Ui.MenubarItem>New note</Ui.MenubarItem>
            <Ui.MenubarSeparator />
            <Ui.MenubarRadioGroup value="a">
              <Ui.MenubarRadioItem value="a">Grid</Ui.MenubarRadioItem>
            </Ui.MenubarRadioGroup>
          </Ui.MenubarContent>
        </Ui.MenubarMenu>
      </Ui.Menubar>
    </Family>
  );
}

function UiStructure() {
  return (
    <Family name="ui-structure">
      <Ui.Card>
        <Ui.CardHeader>
          <Ui.CardTitle>Card title</Ui.CardTitle>
          <Ui.CardDescription>Card description</Ui.CardDescription>
        </Ui.CardHeader>
        <Ui.CardContent>Card content</Ui.CardContent>
        <Ui.CardFooter>Card footer</Ui.CardFooter>
      </Ui.Card>
      <Ui.Alert variant="destructive">
        <Ui.AlertTitle>Alert title</Ui.AlertTitle>
        <Ui.AlertDescription>Alert description</Ui.AlertDescription>
      </Ui.Alert>
      <Ui.Accordion type="single" collapsible>
        <Ui.AccordionItem value="one">
          <Ui.AccordionTrigger>Section one</Ui.AccordionTrigger>
          <Ui.AccordionContent>Section one body</Ui.AccordionContent>
        </Ui.AccordionItem>
      </Ui.Accordion>
      <Ui.Collapsible>
        <Ui.CollapsibleTrigger>More</Ui.CollapsibleTrigger>
        <Ui.CollapsibleContent>Hidden detail</Ui.CollapsibleContent>
      </Ui.Collapsible>
      <Ui.Tabs defaultValue="a">
        <Ui.TabsList>
          <Ui.TabsTrigger value="a">Tab A</Ui.TabsTrigger>
          <Ui.TabsTrigger value="b">Tab B</Ui.TabsTrigger>
        </Ui.TabsList>
        <Ui.TabsContent value="a">Tab A body</Ui.TabsContent>
        <Ui.TabsContent value="b">Tab B body</Ui.TabsContent>
      </Ui.Tabs>
      <Ui.Separator />
      <Ui.ScrollArea className="qm-h-16 qm-w-48">
        {Array.from({ length: 8 }, (_, i) => (
          <div key={i}>Line {i + 1}</div>
        ))}
        <Ui.ScrollBar orientation="vertical" />
      </Ui.ScrollArea>
      <div className="qm-w-32">
        <Ui.AspectRatio ratio={16 / 9} className="qm-bg-muted">
          16:9
        </Ui.AspectRatio>
      </div>
      <Ui.Carousel className="qm-mx-12 qm-w-48">
        <Ui.CarouselContent>
          {['Slide 1', 'Slide 2', 'Slide 3'].map((slide) => (
            <Ui.CarouselItem key={slide}>{slide}</Ui.CarouselItem>
          ))}
        </Ui.CarouselContent>
        <Ui.CarouselPrevious />
        <Ui.CarouselNext />
      </Ui.Carousel>
      <Ui.Progress value={40} aria-label="Upload" />
      <Ui.Table>
        <Ui.TableCaption>Readers</Ui.TableCaption>
        <Ui.TableHeader>
          <Ui.TableRow>
            <Ui.TableHead>Name</Ui.TableHead>
          </Ui.TableRow>
        </Ui.TableHeader>
        <Ui.TableBody>
          <Ui.TableRow>
            <Ui.TableCell>Ada</Ui.TableCell>
          </Ui.TableRow>
        </Ui.TableBody>
        <Ui.TableFooter>
          <Ui.TableRow>
            <Ui.TableCell>1 reader</Ui.TableCell>
          </Ui.TableRow>
        </Ui.TableFooter>
      </Ui.Table>
      <Ui.Pagination>
        <Ui.PaginationContent>
          <Ui.PaginationItem>
            <Ui.PaginationPrevious href="#" />
          </Ui.PaginationItem>
          <Ui.PaginationItem>
            <Ui.PaginationLink href="#" isActive>
              1
            </Ui.PaginationLink>
          </Ui.PaginationItem>
          <Ui.PaginationItem>
            <Ui.PaginationEllipsis />
          </Ui.PaginationItem>
          <Ui.PaginationItem>
            <Ui.PaginationNext href="#" />
          </Ui.PaginationItem>
        </Ui.PaginationContent>
      </Ui.Pagination>
    </Family>
  );
}

function UiTypography() {
  return (
    <Family name="ui-typography">
      <Ui.H1>Heading one</Ui.H1>
      <Ui.H2>Heading two</Ui.H2>
      <Ui.H3>Heading three</Ui.H3>
      <Ui.P>
        A paragraph with <Ui.InlineCode>code</Ui.InlineCode>.
      </Ui.P>
      <Ui.Lead>Lead</Ui.Lead>
      <Ui.Large>Large</Ui.Large>
      <Ui.Small>Small</Ui.Small>
      <Ui.Subtle>Subtle</Ui.Subtle>
      <Ui.Text>Text</Ui.Text>
      <Ui.BlockQuote>A quotation</Ui.BlockQuote>
      <Ui.Code>const a = 1;</Ui.Code>
      <Ui.UL>
        <Ui.LI>Item</Ui.LI>
      </Ui.UL>
    </Family>
  );
}

function UiToaster() {
  return (
    <Family name="ui-toaster">
      <Ui.Button onClick={() => Ui.toast('Saved the note', { description: 'Shared with the class' })}>Raise toast</Ui.Button>
    </Family>
  );
}

type Reader = { name: string; pages: number };
const readers: Reader[] = Array.from({ length: 25 }, (_, i) => ({ name: `Reader ${i + 1}`, pages: (i * 7) % 30 }));
const readerColumns: Ui.ColumnDef<Reader>[] = [
  { accessorKey: 'name', header: 'Name' },
  { accessorKey: 'pages', header: 'Pages' },
];

function UiDataTable() {
  const [pageIndex, setPageIndex] = React.useState(0);
  return (
    <Family name="ui-data-table">
      <Ui.DataTable columns={readerColumns} data={readers} pageSize={10} pageIndex={pageIndex} onPaginationChange={(index) => setPageIndex(index)} />
    </Family>
  );
}

function OldAdapters() {
  return (
    <Family name="old-adapters">
      <Old.ButtonGroup>
        <Old.Button variant="danger" outline>
          Outline danger
        </Old.Button>
        <Old.RadioButton label="Grid" checked onChange={() => undefined} />
      </Old.ButtonGroup>
      <Old.Select options={[{ label: 'First', value: 1 }, { label: 'Second', value: 2 }]} onSelect={() => undefined} aria-label="Order" />
      <Old.SearchForm onSearch={() => undefined} />
      <Old.Card>
        <Old.CardHeader>
          <Old.CardTitle>Old card</Old.CardTitle>
        </Old.CardHeader>
        <Old.CardBody>
          <Old.CardText muted>Old card text</Old.CardText>
        </Old.CardBody>
      </Old.Card>
      <Old.NavBar>
        <Old.Nav>
          <Old.NavItem>
            <Old.NavLink href="#home">Home</Old.NavLink>
          </Old.NavItem>
        </Old.Nav>
      </Old.NavBar>
      <Old.Form>
        <Old.Label htmlFor="old-title">Title</Old.Label>
        <Old.Input name="old-title" invalid />
        <Old.TextArea name="old-body" aria-label="Body" />
      </Old.Form>
    </Family>
  );
}

function OldOverlays() {
  const [modalOpen, setModalOpen] = React.useState(false);
  const [toastShown, setToastShown] = React.useState(false);
  const [confirmed, setConfirmed] = React.useState('');
  return (
    <Family name="old-overlays">
      <Old.Button onClick={() => setModalOpen(true)}>Open modal</Old.Button>
      <Old.Modal isOpen={modalOpen} toggle={() => setModalOpen(false)} aria-labelledby="old-modal-title">
        <Old.ModalHeader>
          <Old.ModalTitle id="old-modal-title">Old modal</Old.ModalTitle>
        </Old.ModalHeader>
        <Old.ModalBody>Old modal body</Old.ModalBody>
        <Old.ModalFooter>
          <Old.Button onClick={() => setModalOpen(false)}>Close modal</Old.Button>
        </Old.ModalFooter>
      </Old.Modal>
      <Old.ButtonWithConfirmation
        title="Remove the book?"
        message="It leaves the shelf."
        onConfirm={() => setConfirmed('confirmed')}
        onCancel={() => setConfirmed('cancelled')}
        renderButton={(open) => <Old.Button onClick={open}>Remove book</Old.Button>}
      />
      <output data-testid="confirmation">{confirmed}</output>
      <Old.Button onClick={() => setToastShown(true)}>Show old toast</Old.Button>
      {toastShown && <Old.Toast title="Upload" message="Upload finished" onClose={() => setToastShown(false)} />}
      <div style={{ position: 'relative', height: 60 }}>
        <Old.LoadingIcon loading size="xs" position="relative" />
      </div>
      <Old.Collapse isOpen>
        <div>Collapse body</div>
      </Old.Collapse>
      <Old.Fade in>
        <div>Fade body</div>
      </Old.Fade>
    </Family>
  );
}

function OldContent() {
  const [text, setText] = React.useState('Editable text');
  return (
    <Family name="old-content">
      <Old.EditableDiv value={text} onChange={setText} autoFocus={false} aria-label="Editable note" />
      <Old.AuthorizedComponent
        userPermissions={{ Books: { read: true, write: false } }}
        requiredPermissions={[['Books']]}
        requiredAccess={{ read: true }}
        action="HIDE"
        hiddenComponent={<span>Not allowed</span>}
      >
        <span>Allowed content</span>
      </Old.AuthorizedComponent>
      <Old.ScrollIntoViewDiv scroll={false}>Scroll target</Old.ScrollIntoViewDiv>
    </Family>
  );
}

const mediaContent = {
  video: { tagName: 'Videos', data: [{ fileName: 'lesson.mp4', fileType: 'video', fileSize: 2048 }] },
  doc: { tagName: 'Documents', data: [{ fileName: 'syllabus.pdf', fileType: 'pdf', fileSize: 1024 }] },
};

function OldMedia() {
  const [browserOpen, setBrowserOpen] = React.useState(false);
  return (
    <Family name="old-media">
      <div style={{ height: 120, width: 240 }}>
        <Old.Chart labels={['Mon', 'Tue', 'Wed']} dataSets={[{ label: 'Pages', data: [3, 5, 2], color: 'primary' }]} />
      </div>
      <Old.FileCard fileName="worksheet.pdf" fileType="pdf" fileSize={4096} fileUploader="Ada" created="2024-05-01T10:00:00Z" />
      <Old.Avatar text="AL" />
      <Old.IFramePortal title="Frame portal" style={{ height: 40 }}>
        <p>Inside the frame</p>
      </Old.IFramePortal>
      <Old.Icon icon={faBook} title="Book" />
      <Old.Button onClick={() => setBrowserOpen(true)}>Open media browser</Old.Button>
      <Old.MediaBrowser isOpen={browserOpen} content={mediaContent} toggle={() => setBrowserOpen(false)} title="Media" />
    </Family>
  );
}

function OldReadyMade() {
  return (
    <Family name="old-ready-made">
      <Old.ListGroup>
        <Old.ListGroupItem>List item</Old.ListGroupItem>
      </Old.ListGroup>
      <Old.ProgressBar now={60} label="60%" />
    </Family>
  );
}

function Gallery() {
  return (
    <MemoryRouter>
      <main className="quillmere-ui quillmere-ui-reset qm-font-sans">
        <UiButtons />
        <UiForms />
        <UiOverlays />
        <UiStructure />
        <UiTypography />
        <UiToaster />
        <UiDataTable />
        <OldAdapters />
        <OldOverlays />
        <OldContent />
        <OldMedia />
        <OldReadyMade />
      </main>
      <Ui.Toaster />
    </MemoryRouter>
  );
}

// The gallery makes its own mount point, so that the shell tests can put it over the program's page.
const host = Object.assign(document.createElement('div'), { id: 'gallery-root' });
document.body.append(host);
createRoot(host).render(<Gallery />);
