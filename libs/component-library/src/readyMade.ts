// Ready-made components of the grid-and-utility library, passed on unchanged for the older pages.
export {
  Tabs,
  Tab,
  ListGroup,
  ListGroupItem,
  ToggleButton,
  ToggleButtonGroup,
  Tooltip,
  OverlayTrigger,
  ProgressBar,
  Offcanvas,
  InputGroup,
  FormGroup,
  FormCheck,
  FormControl,
  FormText,
  FloatingLabel,
} from 'react-bootstrap';
