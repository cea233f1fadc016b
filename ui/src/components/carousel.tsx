import * as React from 'react';
import useEmblaCarousel, { type UseEmblaCarouselType } from 'embla-carousel-react';
import { ArrowLeft, ArrowRight } from 'lucide-react';
import { cn } from '../lib/cn.ts';
import { Button } from './button.tsx';

type CarouselApi = UseEmblaCarouselType[1];
type CarouselOptions = Parameters<typeof useEmblaCarousel>[0];
type CarouselPlugins = Parameters<typeof useEmblaCarousel>[1];

export interface CarouselProps {
  opts?: CarouselOptions;
  plugins?: CarouselPlugins;
  orientation?: 'horizontal' | 'vertical';
  setApi?: (api: CarouselApi) => void;
}

interface CarouselContextValue {
  carouselRef: UseEmblaCarouselType[0];
  api: CarouselApi;
  orientation: 'horizontal' | 'vertical';
  scrollPrev: () => void;
  scrollNext: () => void;
  canScrollPrev: boolean;
  canScrollNext: boolean;
}

const CarouselContext = React.createContext<CarouselContextValue | null>(null);

function useCarousel() {
  const context = React.useContext(CarouselContext);
  if (!context) throw new Error('useCarousel must be used within a <Carousel />');
  return context;
}

export const Carousel = React.forwardRef<HTMLDivElement, React.HTMLAttributes<HTMLDivElement> & CarouselProps>(
  ({ orientation, opts, setApi, plugins, className, children, ...props }, ref) => {
    // The options' scroll axis decides the orientation unless the caller names one.
    const resolvedOrientation = orientation ?? (opts?.axis === 'y' ? 'vertical' : 'horizontal');
    const [carouselRef, api] = useEmblaCarousel({ ...opts, axis: resolvedOrientation === 'horizontal' ? 'x' : 'y' }, plugins);
    const [canScrollPrev, setCanScrollPrev] = React.useState(false);
    const [canScrollNext, setCanScrollNext] = React.useState(false);

    const onSelect = React.useCallback((current: CarouselApi) => {
      if (!current) return;
      setCanScrollPrev(current.canScrollPrev());
      setCanScrollNext(current.canScrollNext());
    }, []);
    const scrollPrev = React.useCallback(() => api?.scrollPrev(), [api]);
    const scrollNext = React.useCallback(() => api?.scrollNext(), [api]);

    const handleKeyDown = React.useCallback(
      (event: React.KeyboardEvent<HTMLDivElement>) => {
        if (event.key === 'ArrowLeft') {
          event.preventDefault();
          scrollPrev();
        } else if (event.key === 'ArrowRight') {
          event.preventDefault();
          scrollNext();
        }
      },
      [scrollPrev, scrollNext],
    );

    React.useEffect(() => {
      if (api && setApi) setApi(api);
    }, [api, setApi]);

    React.useEffect(() => {
      if (!api) return;
      onSelect(api);
      api.on('reInit', onSelect);
      api.on('select', onSelect);
      return () => {
        api.off('select', onSelect);
        api.off('reInit', onSelect);
      };
    }, [api, onSelect]);

    return (
      <CarouselContext.Provider
        value={{ carouselRef, api, orientation: resolvedOrientation, scrollPrev, scrollNext, canScrollPrev, canScrollNext }}
      >
        <div
          ref={ref}
          onKeyDownCapture={handleKeyDown}
          className={cn('qm-relative', className)}
          role="region"
          aria-roledescription="carousel"
          {...props}
        >
          {children}
        </div>
      </CarouselContext.Provider>
    );
  },
);
Carousel.displayName = 'Carousel';

export const CarouselContent = React.forwardRef<HTMLDivElement, React.HTMLAttributes<HTMLDivElement>>(
  ({ className, ...props }, ref) => {
    const { carouselRef, orientation } = useCarousel();
    return (
      <div ref={carouselRef} className="qm-overflow-hidden">
        <div
          ref={ref}
          className={cn('qm-flex', orientation === 'horizontal' ? '-qm-ml-4' : '-qm-mt-4 qm-flex-col', className)}
          {...props}
        />
      </div>
    );
  },
);
CarouselContent.displayName = 'CarouselContent';

export const CarouselItem = React.forwardRef<HTMLDivElement, React.HTMLAttributes<HTMLDivElement>>(
  ({ className, ...props }, ref) => {
    const { orientation } = useCarousel();
    return (
      <div
        ref={ref}
        role="group"
        aria-roledescription="slide"
        className={cn('qm-min-w-0 qm-shrink-0 qm-grow-0 qm-basis-full', orientation === 'horizontal' ? 'qm-pl-4' : 'qm-pt-4', className)}
        {...props}
      />
    );
  },
);
CarouselItem.displayName = 'CarouselItem';

function CarouselArrow({ direction, className, ...props }: React.ComponentProps<typeof Button> & { direction: 'prev' | 'next' }) {
  const { orientation, scrollPrev, scrollNext, canScrollPrev, canScrollNext } = useCarousel();
  const isPrev = direction === 'prev';
  const Icon = isPrev ? ArrowLeft : ArrowRight;
  const placement =
    orientation === 'horizontal'
      ? cn('qm-top-1/2 -qm-translate-y-1/2', isPrev ? '-qm-left-12' : '-qm-right-12')
      : cn('qm-left-1/2 -qm-translate-x-1/2', isPrev ? '-qm-top-12 qm-rotate-90' : '-qm-bottom-12 qm-rotate-90');
  return (
    <Button
      variant="outline"
      size="icon"
      className={cn('qm-absolute qm-h-8 qm-w-8 qm-rounded-full', placement, className)}
      disabled={isPrev ? !canScrollPrev : !canScrollNext}
      onClick={isPrev ? scrollPrev : scrollNext}
      {...props}
    >
      <Icon className="qm-h-4 qm-w-4" />
      <span className="qm-sr-only">{isPrev ? 'Previous slide' : 'Next slide'}</span>
    </Button>
  );
}

export function CarouselPrevious(props: React.ComponentProps<typeof Button>) {
  return <CarouselArrow direction="prev" {...props} />;
}

export function CarouselNext(props: React.ComponentProps<typeof Button>) {
  return <CarouselArrow direction="next" {...props} />;
}

export type { CarouselApi };
