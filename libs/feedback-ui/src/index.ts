export { FeedbackUI, type FeedbackUIProps } from './FeedbackUI';
